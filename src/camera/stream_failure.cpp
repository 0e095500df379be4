/*
 * Turns a GStreamer error from a running stream into Chinese advice for the operator that names
 * the device. Resource faults are sorted by their code first. Format trouble is then recognised
 * from the error domain or from the debug text. Anything else gets a generic text that carries
 * GStreamer's own message.
 */
#include "camera/stream_failure.h"

#include <gst/gst.h>

#include <cstring>

QString failure_text(const std::string& name, const GError* error, const char* debug) {
    const QString device = QString::fromStdString(name);
    // error is read without a check, so it must not be null. Resource codes not listed below fall
    // through to the format checks and then to the generic text.
    if (error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
            case GST_RESOURCE_ERROR_BUSY:
                return QString(
                           "视频设备“%1”正被其它程序使用，无法打开。请关闭使用它的程序后，"
                           "再搜索视频设备。")
                    .arg(device);
            case GST_RESOURCE_ERROR_NOT_FOUND:
            case GST_RESOURCE_ERROR_OPEN_READ:
            case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
            case GST_RESOURCE_ERROR_READ:
                return QString(
                           "视频设备“%1”已断开或无法读取，预览已停止。请检查设备的连接后，"
                           "再搜索视频设备。")
                    .arg(device);
            default:
                break;
        }
    }
    // A source that stops on caps it cannot deliver says so only in the debug text.
    if ((error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_NEGOTIATION) ||
        (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_FORMAT) ||
        (debug && std::strstr(debug, "not-negotiated")))
        return QString("视频设备“%1”不能以所选的视频格式工作，预览已停止。请另选视频格式。")
            .arg(device);
    return QString("视频设备“%1”出错，预览已停止：%2")
        .arg(device, QString::fromUtf8(error->message));
}
