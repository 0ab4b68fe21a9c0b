#pragma once

// Navigation for the game: build a mesh from level geometry, query paths, move agents.

#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_geometry.h"
#include "platform/nav/nav_path.h"
