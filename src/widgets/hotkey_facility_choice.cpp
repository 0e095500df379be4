/*
 * Tries the X11 facility only on Qt's xcb platform, and falls back to the shortcut facility,
 * logging why, elsewhere or when that gives none.
 */
#include "widgets/hotkey_facility_choice.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include "widgets/hotkeys_shortcut.h"
#include "widgets/hotkeys_x11.h"

Q_DECLARE_LOGGING_CATEGORY(hotkey_log)

std::unique_ptr<hotkey_facility> create_hotkey_facility() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (std::unique_ptr<hotkey_facility> x11 = create_x11_hotkey_facility()) return x11;
    qCInfo(hotkey_log) << "no X11 connection: hot keys act only while a window of the program "
                          "is active";
    return std::make_unique<shortcut_hotkey_facility>();
}
