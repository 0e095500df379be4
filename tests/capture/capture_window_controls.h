#pragma once
// The capture window's controls by name, and what a layout must hold for them: no control covers
// another that it does not cover in the ordinary layout, and each lies inside the window, or
// inside the group box that holds it.

#include <set>
#include <string>
#include <vector>

#include "capture/photo/capture_layout.h"

struct placed_control {
    std::string name;
    std::string box;  // the group box that holds it; empty for the window
    control_rect rect;
};

// Every control of the geometry the operator can see at some moment, by its name.
std::vector<placed_control> placed_controls(const capture_window_geometry& g);

// "a / b" for each two controls of one parent that cover each other (more than an edge shared).
std::set<std::string> covering_pairs(const std::vector<placed_control>& controls);

// The covers of the edition's ordinary layout: a 320 x 240 preview, a 3 : 4 photo.
std::set<std::string> ordinary_covers(const capture_window_geometry& design);

// What a layout gets wrong: the covers not among allowed_covers, and the controls that leave the
// window (its client area, window_width x window_height) or their group box. Empty when the
// layout is right.
std::vector<std::string> layout_faults(const std::vector<placed_control>& controls,
                                       int window_width, int window_height,
                                       const std::set<std::string>& allowed_covers);
