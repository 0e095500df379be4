/*
 * A line edit and a browse button side by side that report file-name changes through
 * file_name_changed. Typing, set_file_name and the browse dialog all end in report_pending_change.
 * That function compares the text with the last reported one, so each distinct name is signalled
 * once.
 */
#include "settings/file_name_edit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "settings/settings_file.h"
#include "widgets/deferred_close.h"

file_name_edit::file_name_edit(QWidget* parent) : QWidget(parent) {
    name_box = new QLineEdit(this);
    name_box->setObjectName(QStringLiteral("name_box"));
    browse_button = new QPushButton(QStringLiteral("浏览"), this);
    browse_button->setObjectName(QStringLiteral("browse_button"));
    connect(name_box, &QLineEdit::editingFinished, this, &file_name_edit::report_pending_change);
    connect(browse_button, &QPushButton::clicked, this, &file_name_edit::browse_button_clicked);
}

QString file_name_edit::file_name() const { return name_box->text(); }

void file_name_edit::set_file_name(const QString& name) {
    name_box->setText(name);
    report_pending_change();
}

void file_name_edit::report_pending_change() {
    // Comparing with reported_ drops a repeated editingFinished for the same text, and a
    // set_file_name with the name already reported.
    if (name_box->text() == reported_) return;
    reported_ = name_box->text();
    emit file_name_changed();
}

void file_name_edit::browse_button_clicked() {
    QFileDialog dialog(window());
    dialog.setObjectName(QStringLiteral("browse_dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(default_extension);
    const QFileInfo current(
        QString::fromStdString(resolve_database_path(name_box->text().toStdString())));
    // A relative name is resolved against the program folder first; an empty box or a missing
    // folder starts at resolve_database_path of an empty name.
    if (!name_box->text().isEmpty() && current.dir().exists()) {
        dialog.setDirectory(current.dir());
        if (current.isFile()) dialog.selectFile(current.fileName());
    } else {
        dialog.setDirectory(QString::fromStdString(resolve_database_path("")));
    }
    if (run_modal_dialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    set_file_name(dialog.selectedFiles().constFirst());
}

void file_name_edit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button keeps 40 pixels at the right and the box takes the rest less a 2-pixel gap: a
    // width of 300 gives a 258-wide box and the button at x 260.
    const int button_width = 40;
    name_box->setGeometry(0, 0, width() - button_width - 2, height());
    browse_button->setGeometry(width() - button_width, 0, button_width, height());
}
