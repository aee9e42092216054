// The version of the program, the libretro core, the tools and the
// Debian package: one number, given once to project() in the top-level
// CMakeLists.txt, which hands it to every compile as TO7_VERSION_TEXT.
// Printed by every --version and shown on the splash screen.
#pragma once

#ifndef TO7_VERSION_TEXT
#error "TO7_VERSION_TEXT comes from the build (CMakeLists.txt)"
#endif

constexpr const char TO7_VERSION[] = TO7_VERSION_TEXT;
