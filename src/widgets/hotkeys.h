#pragma once
// System-wide one-key hot keys: a key without modifier keys that acts from anywhere in the
// system while a window holds it. On X11 the key is grabbed on the root window; elsewhere
// (Wayland, offscreen) an application-wide shortcut stands in, which acts only while one of the
// program's windows is active. create_hotkey_facility() (hotkey_facility_choice.h) chooses.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

enum class hotkey_failure {
    none,
    no_key_types_it,          // no key of the keyboard types the character alone
    held_by_this_program,     // registered already, by this or another window of the program
    held_by_another_program,  // another program has grabbed the key
};

struct hotkey_registration {
    int id = 0;  // 0 when the key was not registered
    hotkey_failure failure = hotkey_failure::none;
};

// One a program, used on the thread of the Qt event loop.
class hotkey_facility {
  public:
    using press_handler = std::function<void(int id)>;

    virtual ~hotkey_facility();
    hotkey_facility(const hotkey_facility&) = delete;
    hotkey_facility& operator=(const hotkey_facility&) = delete;

    // Registers for window the key that types character_code (a letter's key whatever its case;
    // "+" on the main keyboard and the keypad), with no modifier keys. Each press then runs
    // on_press(id) through receiver's event loop, not inside the press. The key is released when
    // unregistered or when window or receiver goes away.
    hotkey_registration register_hotkey(QWidget* window, QObject* receiver, int character_code,
                                        press_handler on_press);
    // Releases the key of that id that window registered; any other id is ignored.
    void unregister_hotkey(QWidget* window, int id);

    // Whether a press reaches the program while another program is active.
    virtual bool system_wide() const = 0;

  protected:
    hotkey_facility() = default;
    // The key for a character: a printable ASCII character, letters in lower case; 0 for none.
    static int key_character(int character_code);
    // Takes hold of the key for the registration id; key_character is never 0.
    virtual hotkey_failure grab_key(int id, QWidget* window, int key_character) = 0;
    virtual void release_key(int id) = 0;
    // A press of the key of id: queued to the registration's receiver.
    void key_pressed(int id);

  private:
    struct registration {
        QPointer<QWidget> window;
        QPointer<QObject> receiver;
        int key_character;
        press_handler on_press;
    };
    void forget(int id);
    void run_handler(int id);

    std::map<int, registration> registrations_;
    int last_id_ = 0;
    QObject connections_;  // the context of the connections made here: they end with us
};
