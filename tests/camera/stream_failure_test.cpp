/*
 * Checks that failure_text turns a GStreamer error, its debug string and a device name into the
 * operator's message, with one parameterized case per fault. Each case gives the error domain,
 * code and debug text, and the exact message expected.
 */
#include "camera/stream_failure.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "camera/gstreamer_ready.h"

namespace {

// domain holds a quark getter rather than a quark, so the table is built from GStreamer's
// functions and each one is called only in the test body, after gstreamer_ready.
struct failure_case {
    GQuark (*domain)();
    int code;
    // debug is the error's debug string, or null. The two GST_STREAM_ERROR_FAILED cases differ
    // only here: "not-negotiated" gives the format advice, and anything else gives the general
    // message.
    const char* debug;
    const char* text;
};

class failure_texts : public ::testing::TestWithParam<failure_case> {};

TEST_P(failure_texts, give_the_operator_the_advice_for_the_fault) {
    ASSERT_TRUE(gstreamer_ready());
    // The message "Reason" shows up in an expected text only in the general case, which quotes it
    // after the colon.
    GError* error = g_error_new_literal(GetParam().domain(), GetParam().code, "Reason");
    EXPECT_EQ(failure_text("相机", error, GetParam().debug).toStdString(), GetParam().text);
    g_error_free(error);
}

INSTANTIATE_TEST_SUITE_P(
    stream_faults, failure_texts,
    ::testing::Values(
        failure_case{gst_resource_error_quark, GST_RESOURCE_ERROR_BUSY, nullptr,
                     "视频设备“相机”正被其它程序使用，无法打开。请关闭使用它的程序后，"
                     "再搜索视频设备。"},
        failure_case{gst_resource_error_quark, GST_RESOURCE_ERROR_NOT_FOUND, nullptr,
                     "视频设备“相机”已断开或无法读取，预览已停止。请检查设备的连接后，"
                     "再搜索视频设备。"},
        failure_case{gst_resource_error_quark, GST_RESOURCE_ERROR_READ, nullptr,
                     "视频设备“相机”已断开或无法读取，预览已停止。请检查设备的连接后，"
                     "再搜索视频设备。"},
        // What a camera says when it cannot deliver the format it listed.
        failure_case{gst_stream_error_quark, GST_STREAM_ERROR_FAILED,
                     "streaming stopped, reason not-negotiated (-4)",
                     "视频设备“相机”不能以所选的视频格式工作，预览已停止。请另选视频格式。"},
        failure_case{gst_core_error_quark, GST_CORE_ERROR_NEGOTIATION, nullptr,
                     "视频设备“相机”不能以所选的视频格式工作，预览已停止。请另选视频格式。"},
        failure_case{gst_stream_error_quark, GST_STREAM_ERROR_FAILED, "streaming stopped, error",
                     "视频设备“相机”出错，预览已停止：Reason"}));

}  // namespace
