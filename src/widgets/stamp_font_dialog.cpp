/*
 * Builds the stamp's font dialog: an editable family list, a size box, a colour button and a
 * sample label in one form. Each change of family or size, and each colour pick, calls
 * show_sample, which redraws the sample and the button's swatch; the colour lives only in colour_
 * until chosen() reads it with the boxes. run_stamp_font_dialog shows the dialog modally and
 * returns chosen() only when it is accepted.
 */
#include "widgets/stamp_font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "widgets/deferred_close.h"
#include "widgets/windows_colour.h"

stamp_font_dialog::stamp_font_dialog(const font_choice& preset, QWidget* parent)
    : QDialog(parent), colour_(preset.colour) {
    setWindowTitle(QStringLiteral("字体"));
    family_box = new QComboBox(this);
    family_box->setObjectName(QStringLiteral("family_box"));
    family_box->setEditable(true);
    // A typed name is not added to the list, but chosen() reads currentText, so a typed family
    // still counts.
    family_box->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    const QString preset_family = QString::fromStdString(preset.name);
    // Stored names are often Windows ones ("宋体") that this system knows only by substitution.
    if (!preset_family.isEmpty() && !families.contains(preset_family))
        families.prepend(preset_family);
    family_box->addItems(families);
    family_box->setCurrentText(preset_family);

    size_box = new QSpinBox(this);
    size_box->setObjectName(QStringLiteral("size_box"));
    size_box->setRange(1, 1638);
    // A preset outside the range is clamped by QSpinBox, so a stored size of 0 shows as 1.
    size_box->setValue(preset.size);

    colour_button = new QPushButton(QStringLiteral("颜色..."), this);
    colour_button->setObjectName(QStringLiteral("colour_button"));
    sample = new QLabel(QStringLiteral("AaBb 样张 123"), this);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setMinimumSize(220, 60);
    sample->setAlignment(Qt::AlignCenter);
    sample->setFrameShape(QFrame::StyledPanel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("字体："), family_box);
    form->addRow(QStringLiteral("大小："), size_box);
    form->addRow(QStringLiteral("颜色："), colour_button);
    form->addRow(QStringLiteral("示例："), sample);
    form->addRow(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(colour_button, &QPushButton::clicked, this, &stamp_font_dialog::colour_button_clicked);
    connect(family_box, &QComboBox::currentTextChanged, this, &stamp_font_dialog::show_sample);
    connect(size_box, &QSpinBox::valueChanged, this, &stamp_font_dialog::show_sample);
    // Draws the preset once, since the signals only fire on later changes.
    show_sample();
}

font_choice stamp_font_dialog::chosen() const {
    // Surrounding spaces are dropped: " 宋体 " comes back as "宋体".
    return {family_box->currentText().trimmed().toStdString(), size_box->value(), colour_};
}

void stamp_font_dialog::colour_button_clicked() {
    // A cancelled colour dialog keeps colour_; the sample is redrawn either way.
    if (const auto colour = prompts().choose_colour(colour_)) colour_ = *colour;
    show_sample();
}

void stamp_font_dialog::show_sample() {
    QFont font(family_box->currentText());
    // Only the sample is clamped: a size of 72 is shown at 36 points while chosen() still returns
    // 72.
    font.setPointSize(std::clamp(size_box->value(), 6, 36));
    sample->setFont(font);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, colour_of(colour_));
    sample->setPalette(palette);
    QPixmap swatch(16, 16);
    // The swatch on the button shows the stored colour converted from its Windows value.
    swatch.fill(colour_of(colour_));
    colour_button->setIcon(swatch);
}

std::optional<font_choice> run_stamp_font_dialog(const font_choice& preset, QWidget* parent) {
    stamp_font_dialog dialog(preset, parent);
    // Any result but acceptance, such as Cancel or closing the window, gives nullopt.
    if (run_modal_dialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}
