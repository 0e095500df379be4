#pragma once
// The inputs of a capture card and the TV standards it can receive, for the settings dialogs.
// Only cameras behind a Linux device file have them; other sources have none.

#include <string>
#include <vector>

#include "camera/video_sources.h"

struct video_inputs {
    std::vector<std::string> inputs;        // "Composite1", "S-Video", "Camera 1"
    std::vector<std::string> tv_standards;  // "PAL-BG", "NTSC-M"
};

video_inputs inputs_of(const video_source& source);
