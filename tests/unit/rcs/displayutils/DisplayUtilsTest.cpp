// The web-picture cache (names, what is cached, the damaged-file retry, the texture list),
// the screenshot's outcome, and the shake and blink effects on the manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "client/base/HttpLimits.h"
#include "client/rcs/displayUtils.h"
#include "engine/action/Action.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/EditBox.h"
#include "tests/doubles/FakeHttpClient.h"
#include "tests/support/LoopbackHttpServer.h"

namespace fs = std::filesystem;
namespace du = Utils::displayUtils;

namespace {

// Encodes through a temporary file, since savePng writes to a path, and returns its bytes. If the
// file cannot be read the result is empty.
std::string pngBytes(int w, int h) {
    const fs::path tmp = fs::temp_directory_path() / ("webimg_src_" + std::to_string(::getpid()) + ".png");
    eng::Image(w, h, {10, 20, 30, 255}).savePng(tmp.string());
    auto bytes = eng::FileUtils::readFile(tmp.string());
    fs::remove(tmp);
    return bytes.value_or("");
}

class DisplayUtilsTest : public ::testing::Test {
protected:
    // Points the shared services at things this test owns: a fresh director, a folder of its own
    // for the cache, and an HTTP client that answers when told to. Without this, files or requests
    // of one test would reach the next.
    void SetUp() override {
        eng::Director::resetForTests();
        root = fs::temp_directory_path() / ("displayutils_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        eng::FileUtils::instance().setWritablePath(root.string());
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        parent = eng::Node::create();
        scene->addChild(parent);
        // The list of shown pictures outlives a test, so it is emptied before the counting starts.
        du::releaseWebImage();
        eng::log::setSink([this](eng::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it goes first. The writable path is reset before its
        // folder is deleted.
        eng::log::setSink({});
        du::releaseWebImage();
        eng::HttpClient::setShared(nullptr);
        eng::FileUtils::instance().setWritablePath("");
        fs::remove_all(root);
    }
    std::size_t webimgChildren() const {
        std::size_t n = 0;
        // The comparison adds 1 or 0 for each direct child.
        for (const auto& c : parent->getChildren()) n += c->getName() == "webimg";
        return n;
    }

    fs::path root;
    std::shared_ptr<eng::FakeHttpClient> http;
    std::shared_ptr<eng::Scene> scene;
    std::shared_ptr<eng::Node> parent;
    // Log lines seen since SetUp, kept to check that errors are reported and that queries are not.
    std::vector<std::string> lines;
};

}  // namespace

TEST(WebImageName, DigestOfTheWholeAddressWithTheExtensionRule) {
    struct Case {
        std::string url;
        std::string ext;
    };
    // The extension is .png when "png" occurs anywhere after the first character, and .jpg
    // otherwise: "png" alone gives .jpg, "xpng" gives .png. The last two addresses share their
    // tail, and one climbs with "..", to show that neither affects the name.
    const std::vector<Case> cases = {
        {"http://h/a/head.png?t=1", ".png"},
        {"http://h/a/img?fmt=png", ".png"},  // "png" in the query counts
        {"http://wx.qlogo.cn/mmopen/abc/132", ".jpg"},
        {"png", ".jpg"},  // only after the first character
        {"xpng", ".png"},
        {"http://h/../../etc/passwd", ".jpg"},
        {"http://h/a/b/c/d/e/f/g/h/same-tail-of-21chars.jpg", ".jpg"},
        {"http://other/z/same-tail-of-21chars.jpg", ".jpg"},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string name = du::webImageFileName(c.url);
        ASSERT_EQ(name.rfind("webimg/", 0), 0u);
        // Drops the 7 characters of "webimg/", leaving 32 characters of digest and the extension.
        const std::string file = name.substr(7);
        // With no slash or ".." in the name, an address cannot lead out of the cache folder.
        EXPECT_EQ(file.find('/'), std::string::npos);
        EXPECT_EQ(file.find(".."), std::string::npos);
        EXPECT_EQ(file.size(), 32 + c.ext.size());
        EXPECT_EQ(file.substr(32), c.ext);
        EXPECT_EQ(du::webImageFileName(c.url), name);  // stable
        names.insert(name);
    }
    // Addresses that end alike (the same last 21 characters) still get files of their own.
    EXPECT_EQ(names.size(), cases.size());
}

TEST_F(DisplayUtilsTest, DownloadsOnceThenServesFromTheCacheAndReleases) {
    // The query carries a token so that the last loop can check that no log line repeats it.
    const std::string url = "http://127.0.0.1/head/7.png?token=secret";
    auto node = du::showWebImage(parent.get(), url, {5, 6}, 40, 20);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "webimg");
    EXPECT_EQ(node->getPosition().x, 5);
    EXPECT_EQ(node->getTexture(), nullptr);  // shown empty until the answer
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(http->requests()[0].url, url);
    // The request carries a size limit for the body, so an oversized answer is not taken in
    // without bound.
    EXPECT_EQ(http->requests()[0].maxBodyBytes, httpLimits::WEB_PICTURE);

    http->reply(http->oldestPending(), 200, pngBytes(4, 2));
    // The answer is delivered during poll; until then the node has no texture.
    http->poll();
    ASSERT_NE(node->getTexture(), nullptr);
    // The picture is scaled to the size asked for: 40 / 4 across and 20 / 2 down.
    EXPECT_FLOAT_EQ(node->getScaleX(), 10);
    EXPECT_FLOAT_EQ(node->getScaleY(), 10);
    const std::string path = du::webImagePath(url);
    EXPECT_TRUE(eng::Image::load(path).has_value());
    EXPECT_EQ(du::webIamgeTable(), std::vector<std::string>{path});

    // From the cache: no request, the path listed again, the earlier picture replaced.
    auto again = du::showWebImage(parent.get(), url, {0, 0}, 8, 8);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(again->getScaleX(), 2);
    EXPECT_EQ(http->requests().size(), 1u);
    // The list records showings, not distinct files, so the same path appears twice.
    EXPECT_EQ(du::webIamgeTable(), (std::vector<std::string>{path, path}));
    EXPECT_EQ(webimgChildren(), 1u);

    du::releaseWebImage();
    EXPECT_TRUE(du::webIamgeTable().empty());
    EXPECT_EQ(eng::TextureCache::instance().getTextureForKey(path), nullptr);
    // Releasing empties the list and the texture cache, but the sprite holds its own reference.
    EXPECT_NE(again->getTexture(), nullptr);  // still drawn

    for (const auto& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(DisplayUtilsTest, OnlyASuccessfulPictureBodyIsCached) {
    struct Case {
        const char* what;
        long status;  // 0: transport failure
        std::string body;
    };
    // Each body fails at a different point: the first is a good picture under a bad status, the
    // second no picture at all. The third ends after 30 bytes, inside the PNG header, which takes
    // 33 with its signature.
    const std::vector<Case> cases = {
        {"error status", 404, pngBytes(2, 2)},
        {"not a picture", 200, "<html>busy</html>"},
        {"cut-off picture", 200, pngBytes(4, 4).substr(0, 30)},
        {"transport", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        // The case name is part of the address, so each case has its own cache path and sends its
        // own request.
        const std::string url = std::string("http://127.0.0.1/p/") + c.what + ".png?sig=k3y";
        auto node = du::showWebImage(parent.get(), url, {0, 0}, 10, 10);
        ASSERT_NE(node, nullptr);
        // Earlier cases have been answered already, so the oldest pending request is this one's.
        const auto id = http->oldestPending();
        if (c.status == 0) {
            http->failTransport(id);
        } else {
            http->reply(id, c.status, c.body);
        }
        http->poll();
        // The node stays but is empty, with no file and no list entry left behind.
        EXPECT_EQ(node->getTexture(), nullptr);
        EXPECT_FALSE(fs::exists(du::webImagePath(url)));
        EXPECT_TRUE(du::webIamgeTable().empty());
        // One line has to report the failure, and none may contain the query's signature.
        bool logged = false;
        for (const auto& line : lines) {
            EXPECT_EQ(line.find("k3y"), std::string::npos) << line;
            logged |= line.find("-- load head net error --") != std::string::npos;
        }
        EXPECT_TRUE(logged);
    }
}

TEST_F(DisplayUtilsTest, DamagedCacheFileIsDeletedAndFetchedAgainOnce) {
    const std::string url = "http://127.0.0.1/banner/1.png";
    const std::string path = du::webImagePath(url);
    // Nothing has been downloaded yet, so the cache folder has to be made by hand.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bad file is complete before
    // it is read.
    std::ofstream(path) << "not a picture";

    auto node = du::showWebImage(parent.get(), url, {0, 0}, 10, 10);
    ASSERT_NE(node, nullptr);
    // The damaged file is gone before the new answer arrives, and just one request is waiting to
    // replace it.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(webimgChildren(), 1u);
    http->reply(http->oldestPending(), 200, pngBytes(5, 5));
    http->poll();
    EXPECT_NE(node->getTexture(), nullptr);
    EXPECT_TRUE(eng::Image::load(path).has_value());
}

TEST_F(DisplayUtilsTest, NoAddressRemovesThePictureAndLateAnswersAreHarmless) {
    const std::string url = "http://127.0.0.1/late.png";
    auto node = du::showWebImage(parent.get(), url, {0, 0}, 10, 10);
    ASSERT_NE(node, nullptr);
    // "0" and the empty text both mean no address: the old picture goes, the result is null, and
    // no request is sent.
    EXPECT_EQ(du::showWebImage(parent.get(), "0", {0, 0}, 10, 10), nullptr);
    EXPECT_EQ(webimgChildren(), 0u);
    EXPECT_EQ(du::showWebImage(parent.get(), "", {0, 0}, 10, 10), nullptr);
    EXPECT_EQ(http->requests().size(), 1u);

    // From here on the strong references known to the test are dropped one by one: its own, then
    // the scene's and its own to the parent. If the waiting request kept the sprite alive, weak
    // would not expire.
    std::weak_ptr<eng::Sprite> weak = node;
    node.reset();
    scene->removeChild(parent.get());
    parent.reset();
    // The request outlived its node; the answer must not touch the removed sprite.
    http->reply(http->oldestPending(), 200, pngBytes(2, 2));
    http->poll();
    EXPECT_TRUE(eng::Image::load(du::webImagePath(url)).has_value());  // the cache is still filled
    EXPECT_TRUE(weak.expired());                                       // and the node let go
    parent = eng::Node::create();
}

TEST_F(DisplayUtilsTest, ScreenshotReportsWhetherItWasSaved) {
    auto renderer = eng::OffscreenRenderer::create(1136, 640);
    ASSERT_NE(renderer, nullptr);

    // No renderer: nothing can be drawn.
    auto none = du::shareScene();
    EXPECT_FALSE(none.ok);
    // The path is reported even on failure, so callers have to look at ok.
    EXPECT_EQ(none.path, root.string() + "/share.png");

    // The director gets a bare pointer, so it is cleared at the end of the test, before the
    // renderer is destroyed.
    eng::Director::instance().setRenderer(renderer.get());
    auto shot = du::shareScene();
    EXPECT_TRUE(shot.ok);
    auto image = eng::Image::load(shot.path);
    ASSERT_TRUE(image.has_value());
    // The picture has the renderer's size.
    EXPECT_EQ(image->width, 1136);
    EXPECT_EQ(image->height, 640);

    // A writable folder that cannot take the file.
    fs::remove(shot.path);
    // A regular file stands where the folder should be, so nothing can be created beneath it.
    const fs::path blocked = root / "blocked";
    std::ofstream(blocked) << "a file, not a folder";
    eng::FileUtils::instance().setWritablePath(blocked.string());
    auto failed = du::shareScene();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.path, blocked.string() + "/share.png");
    eng::Director::instance().setRenderer(nullptr);
}

TEST_F(DisplayUtilsTest, ShakeWalksTheSquareAndComesBack) {
    auto node = eng::Node::create();
    node->setPosition(100, 50);
    scene->addChild(node);
    // Distance 6 and 0.5 s for a move; the result is an action tag, and 0 would mean that nothing
    // was started.
    ASSERT_NE(du::shark(node.get(), 4, 6, 0.5f), 0u);
    std::vector<eng::Vec2> seen;
    for (int i = 0; i < 6; ++i) {
        // One step of half a second matches one move, so each reading falls at the end of a move.
        eng::Director::instance().stepManual(0.5, 0.5);
        seen.push_back(node->getPosition());
    }
    // The first move ends at the starting point, the next four go round the square, and the sixth
    // reading shows that the node stays home.
    const std::vector<eng::Vec2> expected = {{100, 50}, {106, 50}, {106, 56}, {100, 56}, {100, 50}, {100, 50}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_FLOAT_EQ(seen[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(seen[i].y, expected[i].y) << i;
    }
    // No shakes to do, or no node, starts nothing.
    EXPECT_EQ(du::shark(node.get(), 0), 0u);
    EXPECT_EQ(du::shark(nullptr, 3), 0u);
}

TEST_F(DisplayUtilsTest, BlinkTogglesOncePerSecondUntilStopped) {
    auto node = eng::Node::create();
    scene->addChild(node);
    auto action = du::nodeBlink(node.get());
    ASSERT_NE(action, nullptr);
    auto& director = eng::Director::instance();
    int hiddenFrames = 0;
    // 120 frames at 60 per second make 2 s, of which about half, some 60 frames, should be hidden.
    // The limits of 40 and 80 leave room for where the toggles fall.
    for (int i = 0; i < 120; ++i) {
        director.stepManual(1.0 / 60, 1.0 / 60);
        hiddenFrames += !node->isVisible();
    }
    EXPECT_GT(hiddenFrames, 40);
    EXPECT_LT(hiddenFrames, 80);
    node->stopAction(action);
    // Stopping shows the node again, whichever phase the blink was in.
    EXPECT_TRUE(node->isVisible());
}

TEST(FrameName, FillsOnlyTheFirstNumberPlaceholder) {
    // A placeholder is %d with an optional width: %02d turns 3 into 03. In "%d_%d" the second one
    // stays as text, and other percent signs are copied unchanged.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"fly_%d.png", 3, "fly_3.png"}, {"fly_%02d.png", 3, "fly_03.png"},
        {"%d_%d", 1, "1_%d"},           {"%s%n%x", 4, "%s%n%x"},  // nothing printf would read is ever run
        {"plain", 9, "plain"},
    };
    for (const auto& [format, n, name] : cases) EXPECT_EQ(du::frameName(format, n), name) << format;
}

TEST_F(DisplayUtilsTest, FrameAnimationPlaysTheCachedFramesThenCallsBack) {
    auto texture = eng::Texture::createWithImage(eng::Image(8, 8, {1, 2, 3, 255}));
    auto& frames = eng::SpriteFrameCache::instance();
    std::vector<std::shared_ptr<eng::SpriteFrame>> made;
    for (int i = 1; i <= 3; ++i) {
        made.push_back(eng::SpriteFrame::create(texture, eng::Rect(0, 0, 8, 8)));
        // The frame cache is shared by the whole process; these names are taken out again at the
        // end.
        frames.addSpriteFrame(made.back(), "dutest_" + std::to_string(i) + ".png");
    }
    auto sprite = eng::Sprite::create();
    scene->addChild(sprite);
    int done = 0;
    // Asks for frames 1 to 4 at 0.1 s each, played twice.
    auto action = du::playFrameAnimation(sprite.get(), "dutest_%d.png", 1, 4, 0.1f, 2, false, [&] { ++done; });
    ASSERT_NE(action, nullptr);  // frame 4 is missing and skipped
    auto& director = eng::Director::instance();
    director.stepManual(0.15, 0.05);
    // At 0.15 s the second frame is showing, which is made[1].
    EXPECT_TRUE(sprite->isFrameDisplayed(made[1]));
    director.stepManual(0.4, 0.05);  // 2 loops of 3 frames: 0.6 s
    // 0.55 s have passed, just short of the 0.6 s needed. The next step reaches 0.75 s, and the
    // callback has run once.
    EXPECT_EQ(done, 0);
    director.stepManual(0.2, 0.05);
    EXPECT_EQ(done, 1);
    // If none of the frames is cached there is nothing to play, and the result is null.
    EXPECT_EQ(du::playFrameAnimation(sprite.get(), "nothing_%d", 1, 3, 0.1f, 1, false), nullptr);

    // A loop count of 0 repeats without end; after 5 s it is still running.
    auto forever = du::playFrameAnimation(sprite.get(), "dutest_%d.png", 1, 3, 0.1f, 0, false);
    ASSERT_NE(forever, nullptr);
    director.stepManual(5, 0.05);
    EXPECT_FALSE(forever->isDone());
    for (int i = 1; i <= 3; ++i) frames.removeSpriteFrameByName("dutest_" + std::to_string(i) + ".png");
}

TEST_F(DisplayUtilsTest, EditBoxAndChildWalk) {
    du::EditBoxSettings settings;
    settings.rectSize = {200, 40};
    settings.placeh = "请输入";
    settings.maxLen = 6;
    settings.position = {30, 40};
    // With a parent in the settings, createEditBox attaches the box itself.
    settings.parent = parent.get();
    settings.isPwd = true;
    auto box = du::createEditBox(settings);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), parent.get());
    EXPECT_EQ(box->getInputFlag(), eng::EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(box->getPosition().x, 30);

    // A grandchild is added to show where the walk stops: the parent comes first, then the box,
    // and not the node inside it.
    auto deeper = eng::Node::create();
    box->addChild(deeper);
    std::vector<eng::Node*> seen;
    du::doCallSameFuncWithChildren(parent.get(), [&](eng::Node* n) { seen.push_back(n); });
    EXPECT_EQ(seen, (std::vector<eng::Node*>{parent.get(), box.get()}));  // direct children only
}

// The real HTTP client against a loopback peer: a binary picture body arrives whole and is
// cached; an error page is not.
TEST_F(DisplayUtilsTest, LoopbackPeerPictureIsCachedErrorPageIsNot) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.running());
    server.serve("/head/1.png", testsupport::LoopbackHttpServer::Reply{200, pngBytes(6, 3), "image/png"});
    server.serve("/head/2.png", 500, "oops");
    auto client = std::make_shared<eng::CurlHttpClient>();
    // Takes the place of the fake client from SetUp, so these requests go over a real socket.
    eng::HttpClient::setShared(client);

    auto good = du::showWebImage(parent.get(), server.url("/head/1.png?v=1"), {0, 0}, 12, 6);
    // The second picture needs another parent, as a new picture on the same one would replace the
    // first.
    auto other = eng::Node::create();
    scene->addChild(other);
    auto bad = du::showWebImage(other.get(), server.url("/head/2.png"), {0, 0}, 12, 6);
    // Waits at most 200 times 20 ms, about 4 s, so a silent server fails the test instead of
    // hanging it.
    for (int i = 0; i < 200 && client->pending() > 0; ++i) {
        client->wait(std::chrono::milliseconds(20));
        client->poll();
    }
    ASSERT_EQ(client->pending(), 0u);
    // bad may show nothing because of its 500 status; good has to carry the picture, 6 pixels wide
    // and scaled by 12 / 6.
    ASSERT_NE(good->getTexture(), nullptr);
    EXPECT_EQ(good->getTexture()->getPixelsWide(), 6);
    EXPECT_FLOAT_EQ(good->getScaleX(), 2);
    EXPECT_TRUE(eng::Image::load(du::webImagePath(server.url("/head/1.png?v=1"))).has_value());
    EXPECT_EQ(bad->getTexture(), nullptr);
    EXPECT_FALSE(fs::exists(du::webImagePath(server.url("/head/2.png"))));
    // The client's kept-alive connections go before the server stops.
    eng::HttpClient::setShared(http);
    // The shared reference went with the line above; this drops the test's own while the server is
    // still running.
    client.reset();
}
