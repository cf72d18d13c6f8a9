/*
 * Checks the blur against a mean computed separately, and the wiring of widget events from a table
 * of listeners. For the blur, a picture with a single white column is blurred and sampled at
 * chosen pixels. For the widgets, a check box is placed in a running scene, seeChildByAll connects
 * it, and a simulated touch must reach the listener.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/base/UIBase.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"

namespace {

eng::Image stripe(int w, int h) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        // Rows follow each other with four bytes to a pixel; for a width of 41 the white column is
        // x = 20.
        auto* p = &img.rgba[(static_cast<std::size_t>(y) * w + w / 2) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;  // one white column in the middle
    }
    return img;
}

// The mean of blurBg's kernel at one pixel, written out directly.
double directMean(const eng::Image& img, int x, int y, int c) {
    double sum = 0, weights = 0;
    // Offsets run from -10 to 8 in steps of 2. Weights fall from 10 in the middle to 0 at -10 and
    // sum to 50 on each axis, 2500 in all.
    for (int dy = -10; dy < 10; dy += 2) {
        for (int dx = -10; dx < 10; dx += 2) {
            double w = (10 - std::abs(dx)) * (10 - std::abs(dy));
            // Samples beyond the edge repeat the border pixel and keep their weight.
            int sx = std::clamp(x + dx, 0, img.width - 1), sy = std::clamp(y + dy, 0, img.height - 1);
            sum += w * img.rgba[(static_cast<std::size_t>(sy) * img.width + sx) * 4 + c];
            weights += w;
        }
    }
    return sum / weights;
}

}  // namespace

TEST(BlurBg, EachPixelIsTheWeightedMeanOfItsSamples) {
    auto src = stripe(41, 9);
    auto out = Utils::utils::blurImage(src);
    for (int x : {0, 12, 18, 20, 21, 26, 40}) {
        for (int y : {0, 4, 8}) {
            // At x = 20 the column is met at offset 0 alone: 255 * 10 / 50 = 51. At x = 21 the
            // even offsets miss it and the mean is 0. The tolerance of 1 allows for storing whole
            // bytes.
            EXPECT_NEAR(out.rgba[(static_cast<std::size_t>(y) * 41 + x) * 4], directMean(src, x, y, 0), 1.0)
                << x << "," << y;
        }
    }
    EXPECT_GT(out.rgba[(4 * 41 + 16) * 4], 0);    // spread sideways
    EXPECT_LT(out.rgba[(4 * 41 + 20) * 4], 255);  // the column itself dimmed
}

TEST(BlurBg, NoRadiusOrOneSampleLeavesThePictureAlone) {
    auto src = stripe(9, 3);
    // The arguments after the picture are the radius and the number of samples.
    EXPECT_EQ(Utils::utils::blurImage(src, 0, 5).rgba, src.rgba);
    EXPECT_EQ(Utils::utils::blurImage(src, 10, 1).rgba, src.rgba);
}

TEST(SeeChildByAll, EventListenersHearTheWidgetsOwnEvents) {
    eng::Director::resetForTests();
    auto root = eng::Scene::create();
    auto box = eng::CheckBox::create();
    box->setName("check_music");
    box->setContentSize({40, 40});
    box->setPosition({100, 100});
    root->addChild(box);
    eng::Director::instance().runWithScene(root);
    std::vector<int> events;
    ChildTable table;
    // The key is the widget's name plus "_event_listener". It has to be in the table before
    // seeChildByAll runs, as that call makes the connection.
    table.eventListeners["check_music_event_listener"] = [&](eng::Node* sender, int event) {
        EXPECT_EQ(sender, box.get());
        events.push_back(event);
    };
    UIBase view;
    view.seeChildByAll(root.get(), table);
    // Found widgets are listed under their name with an underscore in front.
    EXPECT_EQ(table.children["_check_music"], box.get());
    auto& input = eng::Director::instance().getEventDispatcher();
    // Press and release at one point inside the box make one click, which ticks it: a single
    // SELECTED event.
    input.dispatchTouch(eng::EventTouch::Phase::Began, {100, 100});
    input.dispatchTouch(eng::EventTouch::Phase::Ended, {100, 100});
    EXPECT_EQ(events, (std::vector<int>{static_cast<int>(eng::CheckBox::EventType::SELECTED)}));
}
