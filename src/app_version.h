#pragma once
// The program's version: major 9, minor 5, revision 5.
namespace app {
constexpr int VersionMajor = 9;
constexpr int VersionMinor = 5;
constexpr int VersionRevision = 5;
} // namespace app
