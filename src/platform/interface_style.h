#pragma once
// The look every program shares: Chinese fonts that show real glyphs, and "#" for each
// character typed into a password box.

class QApplication;

void apply_interface_style(QApplication& application);
