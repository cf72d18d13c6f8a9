/*
 * Shows web pictures through a file cache and adds a screenshot, an edit box and small node
 * effects. For a picture, show looks for the cache file named after the address and loads it as a
 * texture; without a usable file it returns an empty sprite that download fills later. Both ways
 * put the path into one static list, which releaseWebImage uses to drop the textures again. The
 * effects hand their work to the node's own actions or timers and return at once.
 */
#include "client/rcs/displayUtils.h"

#include <span>

#include "client/rcs/Utils.h"
#include "client/rcs/lfsEx.h"
#include "engine/action/Animate.h"
#include "engine/action/Blink.h"
#include "engine/action/CallFunc.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Md5.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Animation.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"

namespace Utils::displayUtils {

namespace {

constexpr std::string_view kNodeName = "webimg";

std::vector<std::string>& pictureList() {
    static std::vector<std::string> list;
    return list;
}

// Nothing is filtered out: a picture shown twice is listed twice until the next release.
void remember(const std::string& path) { pictureList().insert(pictureList().begin(), path); }

// A side of size 0 keeps its scale, which avoids a division by zero for a sprite without a
// picture.
void stretch(eng::Sprite& sprite, float width, float height) {
    eng::Size size = sprite.getContentSize();
    if (size.width > 0) sprite.setScaleX(width / size.width);
    if (size.height > 0) sprite.setScaleY(height / size.height);
}

// The sprite is held by the callback until the answer comes, so a late answer still fills it
// (and writes the cache) after its parent has gone.
void download(const std::shared_ptr<eng::Sprite>& sprite, const std::string& url, const std::string& path, float width,
              float height) {
    // Only this form goes into the log lines of both callbacks, so the query part of the address
    // stays out of them.
    const std::string shown = eng::log::withoutQuery(url);
    auto failed = [sprite, shown](const eng::HttpResponse&) { eng::log::warn("-- load head net error --" + shown); };
    auto arrived = [sprite, shown, path, width, height](const std::string& body) {
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        auto format = eng::Image::formatOf(path);  // the cache name says PNG or JPEG
        // The body is decoded before anything is written, so a body that fails to decode leaves
        // the cache file and the sprite as they were.
        auto image = format ? eng::Image::decode(bytes, *format) : std::nullopt;
        if (!image) {
            // An error page or a cut-off body must not become the cached picture.
            eng::log::warn("-- load head net error --" + shown + " (not a picture)");
            return;
        }
        // The file comes first: if it cannot be written, the sprite stays empty and no texture or
        // list entry is made for a path that has no file.
        if (!lfsEx::writeFile(path, body)) return;
        auto texture = eng::Texture::createWithImage(std::move(*image));
        if (!texture) return;
        texture->setPath(path);
        // Entered under the same path that show and releaseWebImage use as the key, so a release
        // finds downloaded textures as well as loaded ones.
        eng::TextureCache::instance().addTexture(path, texture);
        sprite->setTexture(texture);
        stretch(*sprite, width, height);
        remember(path);
    };
    // The sender logs the address without its query.
    Utils::utils::sendHpptRequest(url, std::move(arrived), std::move(failed), httpLimits::WEB_PICTURE);
}

// The earlier child is removed before the address is checked, which is how "0" or an empty url
// clears the picture. mayRetry is true on the call from showWebImage and false on the one nested
// call, so a damaged file cannot cause endless recursion.
std::shared_ptr<eng::Sprite> show(eng::Node* parent, std::string_view url, eng::Vec2 position, float width,
                                  float height, bool mayRetry) {
    if (!parent) return nullptr;
    parent->removeChildByName(kNodeName);
    if (url.empty() || url == "0") return nullptr;

    const std::string path = webImagePath(url);
    std::shared_ptr<eng::Sprite> sprite;
    if (eng::FileUtils::attributes(path).isFile) {
        if (auto texture = eng::TextureCache::instance().addImage(path)) {
            sprite = eng::Sprite::createWithTexture(texture);
            stretch(*sprite, width, height);
            remember(path);
        } else if (mayRetry) {
            eng::log::warn("damaged cached picture " + webImageFileName(url) + ", fetching it again");
            lfsEx::remove(path);
            // If the file is gone now, the nested call finds none and starts the download.
            return show(parent, url, position, width, height, false);
        }
        // Still damaged after one retry (it could not be removed): the download replaces it.
    }
    if (!sprite) {
        // The empty sprite gets its position, name and parent below without waiting for the
        // answer. The arriving picture only sets texture and scale.
        sprite = eng::Sprite::create();
        download(sprite, std::string(url), path, width, height);
    }
    sprite->setPosition(position);
    sprite->setName(std::string(kNodeName));
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

std::string webImageFileName(std::string_view url) {
    // A digest of the whole address: no two addresses share a file, and nothing of the
    // address (slashes, dots) reaches the file system.
    const bool png = url.size() > 1 && url.substr(1).find("png") != std::string_view::npos;
    return "webimg/" + eng::md5Hex(url) + (png ? ".png" : ".jpg");
}

std::string webImagePath(std::string_view url) {
    return eng::FileUtils::instance().writablePath() + webImageFileName(url);
}

std::shared_ptr<eng::Sprite> showWebImage(eng::Node* parent, std::string_view url, eng::Vec2 position, float width,
                                          float height) {
    return show(parent, url, position, width, height, true);
}

void releaseWebImage() {
    auto& cache = eng::TextureCache::instance();
    // This takes the textures out of the cache only; the files stay, so the next showWebImage can
    // load them without a download.
    for (const auto& path : pictureList()) cache.removeTextureForKey(path);
    pictureList().clear();
}

// This is the live list, not a copy: later pictures change it and releaseWebImage empties it.
const std::vector<std::string>& webIamgeTable() { return pictureList(); }

ShareShot shareScene() {
    const std::string folder = eng::FileUtils::instance().writablePath();
    // The path is set and ok is false from the start, so each early return below already carries a
    // complete answer.
    ShareShot shot{false, folder + "share.png"};
    auto& director = eng::Director::instance();
    eng::Scene* scene = director.getRunningScene();
    if (folder.empty() || !scene || !director.getRenderer()) {
        eng::log::warn("share capture failed: nothing to draw or nowhere to save");
        return shot;
    }
    eng::Size win = director.getWinSize();
    auto target = eng::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target || !target->begin()) {
        eng::log::warn("share capture failed: no off-screen picture");
        return shot;
    }
    target->visitNode(*scene);
    // Drawing has to be closed before the picture is saved.
    target->end();
    if (!target->saveToFile(shot.path)) {
        eng::log::warn("share capture failed: cannot save " + shot.path);
        return shot;
    }
    shot.ok = true;
    eng::log::info(shot.path);
    return shot;
}

std::shared_ptr<eng::Action> nodeBlink(eng::Node* node) {
    if (!node) return nullptr;
    return node->runAction(eng::RepeatForever::create(eng::Blink::create(1, 1)));
}

// The position at the time of the call is the origin for the whole walk, so a move made by other
// code meanwhile is overwritten at the next step.
eng::TimerHandle shark(eng::Node* node, int ticks, float amplitude, float interval) {
    if (!node || ticks < 1) return 0;
    const eng::Vec2 origin = node->getPosition();
    struct State {
        int step = 0;
        eng::Vec2 offset;
    };
    // Held by pointer so that copies of the callback share one step counter and one offset.
    auto state = std::make_shared<State>();
    // The timer belongs to the node and ends with it, so the raw pointer cannot outlive it.
    return node->schedule(
        [node, origin, state, ticks, amplitude](float) {
            const int k = ++state->step;
            // Odd steps set y and even steps set x, so one coordinate is set at a time. With
            // amplitude 6, steps 2 to 5 give the offsets (6, 0), (6, 6), (0, 6) and (0, 0).
            const float v = (k % 4 == 0 || k % 4 == 1) ? 0.0f : amplitude;
            if (k % 2 == 1) {
                state->offset.y = v;
            } else {
                state->offset.x = v;
            }
            // One call past the last corner puts it back, so every corner is seen for a step.
            node->setPosition(k > ticks ? origin : origin + state->offset);
        },
        interval, static_cast<unsigned>(ticks) + 1);
}

std::shared_ptr<eng::EditBox> createEditBox(const EditBoxSettings& settings) {
    auto box = eng::EditBox::create(settings.rectSize, "platfrom/image/nilBg.png");
    if (!box) return nullptr;
    box->setFontColor(settings.color);
    box->setPlaceHolder(settings.placeh);
    box->setPlaceholderFontColor(settings.placehColor);
    if (settings.maxLen > 0) {
        box->setMaxLengthEnabled(true);
        box->setMaxLength(settings.maxLen);
    }
    box->setPosition(settings.position);
    if (settings.isPwd) box->setInputFlag(eng::EditBox::InputFlag::PASSWORD);
    // Without a parent the box is returned unattached, and the caller has to keep it and add it
    // somewhere.
    if (settings.parent) settings.parent->addChild(box);
    return box;
}

// The children are read after fn(node) has run, so children added by that call are visited too,
// while those added during the loop are not.
void doCallSameFuncWithChildren(eng::Node* node, const std::function<void(eng::Node*)>& fn) {
    if (!node || !fn) return;
    fn(node);
    // A copy: fn may add or remove children.
    const auto children = node->getChildren();
    for (const auto& child : children) fn(child.get());
}

// For "run_%03d.png" and 7, the % is at index 4, the digits give width 3, and the result is
// "run_007.png". A format without such a placeholder comes back unchanged.
std::string frameName(std::string_view format, int number) {
    // Filled by hand, not by printf: the format is data and must not read arguments it lacks.
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::size_t j = i + 1;
        bool zero = j < format.size() && format[j] == '0';
        int width = 0;
        // The limit ends the reading once width has reached 100, so a long run of digits cannot
        // overflow the int.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 100) {
            width = width * 10 + (format[j] - '0');
            ++j;
        }
        if (j < format.size() && format[j] == 'd') {
            std::string digits = std::to_string(number);
            if (zero && static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
            return std::string(format.substr(0, i)) + digits + std::string(format.substr(j + 1));
        }
    }
    return std::string(format);
}

// An empty range, with first above last, ends like a range without cached frames: a warning and
// null.
std::shared_ptr<eng::Action> playFrameAnimation(eng::Sprite* node, std::string_view format, int first, int last,
                                                float delay, int loops, bool restore, std::function<void()> onDone) {
    if (!node) return nullptr;
    std::vector<std::shared_ptr<eng::SpriteFrame>> frames;
    auto& cache = eng::SpriteFrameCache::instance();
    for (int i = first; i <= last; ++i) {
        if (auto frame = cache.getSpriteFrameByName(frameName(format, i))) frames.push_back(std::move(frame));
    }
    if (frames.empty()) {
        eng::log::warn("frame animation without frames: " + std::string(format));
        return nullptr;
    }
    // When it is to run forever, the animation itself holds one pass and RepeatForever does the
    // repeating.
    auto animation = eng::Animation::create(std::move(frames), delay, loops > 0 ? loops : 1);
    animation->setRestoreOriginalFrame(restore);
    auto animate = eng::Animate::create(animation);
    // This return comes before onDone is looked at, so an endless animation never calls it.
    if (loops <= 0) return node->runAction(eng::RepeatForever::create(animate));
    if (!onDone) return node->runAction(animate);
    // The callback is a further step of the sequence, so it runs after the last loop; stopping the
    // returned action earlier drops it.
    return node->runAction(eng::Sequence::create(animate, eng::CallFunc::create(std::move(onDone))));
}

}  // namespace Utils::displayUtils
