#pragma once

namespace platform {

// The values an enumeration read from files may take, first to last with none missing between;
// a file value outside them is refused. Each such enumeration declares its own next to it:
//   template <> struct platform::EnumRange<Image::FillMethod> {
//       static constexpr auto first = Image::FillMethod::None, last = Image::FillMethod::Radial360;
//   };
template <class T>
struct EnumRange;

}  // namespace platform
