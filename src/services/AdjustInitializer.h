#pragma once

#include <string>

#include "platform/object/component.h"

// Starts install attribution once, on the persistent services object. The tokens come from the
// per-build settings; until set they hold placeholders, which are no valid tokens.
class AdjustInitializer : public platform::Component {
  public:
    std::string ios_app_token = "{YourIOSAppToken}";          // never read at start-up
    std::string android_app_token = "{YourAndroidAppToken}";  // the token attribution starts with

    void onStart() override;
    void InitAdjust(const std::string& appToken);

    static void Reflect(platform::TypeBuilder<AdjustInitializer>& type);
};
