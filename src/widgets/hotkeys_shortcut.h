#pragma once
// Hot keys without X11: application-wide shortcuts, acting while a window of the program is
// active.

#include <QPointer>
#include <QShortcut>
#include <map>

#include "widgets/hotkeys.h"

class shortcut_hotkey_facility final : public hotkey_facility {
  public:
    shortcut_hotkey_facility() = default;
    ~shortcut_hotkey_facility() override;
    bool system_wide() const override { return false; }

  private:
    hotkey_failure grab_key(int id, QWidget* window, int key_character) override;
    void release_key(int id) override;

    std::map<int, QPointer<QShortcut>> shortcuts_;
};
