/*
 * Checks conversion between UTF-8 and GBK. Chinese text, including full-width punctuation,
 * survives a round trip. utf8_to_gbk fails and reports the first character GBK cannot hold.
 * gbk_to_utf8 turns invalid or cut-off bytes into U+FFFD replacement characters.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

TEST(text_encoding, chinese_round_trips_through_gbk) {
    const std::string text = "照片标记距底端距离=30；“display=”（4：3）";
    const auto gbk = utf8_to_gbk(text);
    ASSERT_TRUE(gbk);
    EXPECT_EQ(gbk->substr(0, 4), "\xD5\xD5\xC6\xAC");  // 照片
    EXPECT_EQ(gbk_to_utf8(*gbk), text);
}

TEST(text_encoding, reports_the_character_gbk_lacks) {
    std::string unmappable;
    EXPECT_FALSE(utf8_to_gbk("张三😀李四", &unmappable));
    EXPECT_EQ(unmappable, "😀");
    EXPECT_FALSE(utf8_to_gbk("한국", &unmappable));
    EXPECT_EQ(unmappable, "한");
}

TEST(text_encoding, bytes_that_are_not_gbk_become_replacement_characters) {
    EXPECT_EQ(gbk_to_utf8("a\xFF"
                          "b\xD5\xD5"),
              "a\xEF\xBF\xBD"
              "b照");
    EXPECT_EQ(gbk_to_utf8("\xD5"), "\xEF\xBF\xBD");  // cut in the middle of a character
    EXPECT_EQ(gbk_to_utf8(""), "");
}
