/*
 * Defines each logging category the header declares, under the dotted name that logging rules
 * filter on.
 */
#include "platform/log_categories.h"

Q_LOGGING_CATEGORY(log_sound, "tavrosin.sound")
Q_LOGGING_CATEGORY(log_launch, "tavrosin.launch")
Q_LOGGING_CATEGORY(log_configuration, "tavrosin.configuration")
Q_LOGGING_CATEGORY(log_controls, "tavrosin.controls")
Q_LOGGING_CATEGORY(log_files, "tavrosin.files")
