#pragma once
// A file-name edit box with a browse button. It reports every change of its file name: one the
// program makes, one the browse dialog makes, and a typed one once the operator has finished it
// (Enter, or the focus leaving), so that a half-typed name never opens a database.

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

class file_name_edit : public QWidget {
    Q_OBJECT
  public:
    explicit file_name_edit(QWidget* parent = nullptr);

    QString file_name() const;
    // Puts a name into the box; reports it when it differs from the one there.
    void set_file_name(const QString& name);
    // Reports a typed name that has not been reported yet.
    void report_pending_change();

    QLineEdit* name_box;
    QPushButton* browse_button;
    QString filter = QStringLiteral("All files (*)");
    QString default_extension = QStringLiteral("xls");

  signals:
    void file_name_changed();

  public slots:
    void browse_button_clicked();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString reported_;
};
