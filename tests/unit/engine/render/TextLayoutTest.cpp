// Text is measured and drawn with the package fonts: Chinese through the CJK font, Latin
// letters through the fallback, wrapped and aligned in its box.
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "engine/render/TextLayout.h"

using namespace eng;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR); }
    void TearDown() override { TextLayout::releaseFonts(); }

    static int inkedColumns(const Image& img) {
        int n = 0;
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < img.height; ++y)
                if (img.at(x, y).a > 128) {
                    ++n;
                    break;
                }
        return n;
    }
    static TextRun run(std::string text, float size = 24) {
        TextRun r;
        r.text = std::move(text);
        r.fontFile = "font/ccyt.TTF";
        r.fontSize = size;
        return r;
    }
};

}  // namespace

TEST_F(TextLayoutTest, ChineseAndLatinBothGetInkAndSensibleSize) {
    auto zh = TextLayout::layout({run("你确定注销吗？")}, {});
    EXPECT_EQ(zh.lines, 1);
    EXPECT_NEAR(zh.size.width, 7 * 24, 12);  // seven full-width characters
    EXPECT_GE(zh.size.height, 24);
    EXPECT_LE(zh.size.height, 40);
    EXPECT_GT(inkedColumns(zh.image), 100);

    // The CJK font has no Latin letters: they come from the fallback, not as empty boxes.
    auto mixed = TextLayout::layout({run("V.5.3060 金豆")}, {});
    EXPECT_GT(mixed.size.width, 60);
    EXPECT_GT(inkedColumns(mixed.image), 40);
}

TEST_F(TextLayoutTest, WrapsAtTheWidthAndAlignsInTheBox) {
    TextLayoutOptions o;
    o.maxLineWidth = 100;
    auto wrapped = TextLayout::layout({run("一二三四五六七八九十")}, o);
    EXPECT_EQ(wrapped.lines, 3);  // four 24 px characters per 100 px line
    EXPECT_LE(wrapped.size.width, 100);

    auto words = TextLayout::layout({run("aaa bbb ccc ddd")}, {0, {60, 0}});
    EXPECT_GE(words.lines, 2);
    EXPECT_EQ(words.size.width, 60);

    TextLayoutOptions right;
    right.dimensions = {300, 50};
    right.hAlign = TextHAlignment::Right;
    auto r = TextLayout::layout({run("金")}, right);
    EXPECT_EQ(r.size, Size(300, 50));
    int firstInk = r.image.width;
    for (int x = 0; x < r.image.width && firstInk == r.image.width; ++x)
        for (int y = 0; y < r.image.height; ++y)
            if (r.image.at(x, y).a > 128) firstInk = x;
    EXPECT_GT(firstInk, 260);
}

TEST_F(TextLayoutTest, EmptyTextAndMissingFontsStillLayOut) {
    auto empty = TextLayout::layout({run("")}, {});
    EXPECT_EQ(empty.size, Size(0, 0));
    TextRun missing = run("金豆");
    missing.fontFile = "font/none.ttf";  // falls back to the default font
    auto m = TextLayout::layout({missing}, {});
    EXPECT_GT(m.size.width, 30);
    auto lines = TextLayout::layout({run("a\n\nb\n")}, {});
    EXPECT_EQ(lines.lines, 4);
}
