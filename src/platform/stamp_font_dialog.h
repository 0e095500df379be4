#pragma once
// The stamp's font dialog: family, size and colour in one box. The settings program and the
// capture window open it through prompts().choose_font().

#include <QColor>
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/operator_prompts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// Windows colour values (0x00BBGGRR, red in the low byte) and Qt colours.
QColor colour_of(int32_t windows_colour);
int32_t windows_colour(const QColor& colour);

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

// The operator's choice of the stamp's font, as both programs make it: the font dialog preset
// with the font (cancelled, it keeps the preset), then "文本背景颜色是否用透明色？", and on No
// the colour dialog preset with the background (cancelled, it keeps that). Colours are the
// signed decimal texts of Windows colour values; a see-through background is "-16777216".
// Returns the opaque-background flag: 0 after Yes, 1 after No, whatever colour was kept.
int32_t ask_stamp_font(int32_t& size, std::string& name, std::string& text_color,
                       std::string& back_color);
