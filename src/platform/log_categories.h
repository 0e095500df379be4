#pragma once
// Where failures that the operator is deliberately not shown are written down (Qt's logging
// categories, on standard error unless QT_LOGGING_RULES turns them off).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(log_sound)          // "tavrosin.sound": music and sounds
Q_DECLARE_LOGGING_CATEGORY(log_launch)         // "tavrosin.launch": programs started
Q_DECLARE_LOGGING_CATEGORY(log_configuration)  // "tavrosin.configuration": its default file
Q_DECLARE_LOGGING_CATEGORY(log_controls)       // "tavrosin.controls": capture control files
Q_DECLARE_LOGGING_CATEGORY(log_files)          // "tavrosin.files": file writes, the system's words
