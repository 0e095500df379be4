#pragma once
// The look every program shares: Chinese fonts that show real glyphs, "#" for each character
// typed into a password box, and Qt's own texts (standard buttons, context menus, file dialogs)
// in Chinese whatever the desktop's language.

class QApplication;

void apply_interface_style(QApplication& application);
