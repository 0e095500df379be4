#pragma once
// The stamp's font dialog: family, size and colour in one box. The settings program and the
// capture window open it through prompts().choose_font().

#include <QDialog>
#include <cstdint>
#include <optional>

#include "platform/operator_prompts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class stamp_font_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit stamp_font_dialog(const font_choice& preset, QWidget* parent = nullptr);

    // What the boxes hold now.
    font_choice chosen() const;

    QComboBox* family_box;
    QSpinBox* size_box;
    QPushButton* colour_button;
    QLabel* sample;

  public slots:
    // Asks for the text colour through prompts().choose_colour().
    void colour_button_clicked();

  private:
    void show_sample();

    int32_t colour_;
};

// Shows the dialog modally over parent; the chosen font, or nullopt when cancelled.
std::optional<font_choice> run_stamp_font_dialog(const font_choice& preset, QWidget* parent);
