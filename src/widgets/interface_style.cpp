#include "widgets/interface_style.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QProxyStyle>
#include <QTranslator>

namespace {

Q_LOGGING_CATEGORY(interface_log, "tavrosin.interface")

class interface_style final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '#';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void apply_interface_style(QApplication& application) {
    // Stored font names are Windows ones; map them to the Debian fonts that hold the glyphs.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    QFont::insertSubstitutions(QStringLiteral("AR PL UMing CN"),
                               {QStringLiteral("WenQuanYi Micro Hei")});
    QFont interface_font(QStringLiteral("WenQuanYi Micro Hei"));
    interface_font.setPixelSize(12);
    application.setFont(interface_font);
    application.setStyle(new interface_style);  // the application takes ownership

    // The interface is Chinese: "OK" and "Cancel" on a standard button would stand out.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* qt_texts = new QTranslator(&application);
    if (qt_texts->load(QStringLiteral("qtbase_zh_CN"), folder))
        application.installTranslator(qt_texts);
    else
        qCWarning(interface_log) << "Qt's Chinese texts (qtbase_zh_CN.qm) are missing from"
                                 << folder << "- standard buttons stay in English";
}
