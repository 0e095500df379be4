#pragma once
// The capture engine's log: what goes wrong with a device beyond what the operator is told.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(camera_log)
