// UiManager: the shared UI services (edit box, list and grid fillers, rich text, signed
// numbers, head pictures and game backgrounds).
#include "client/app/manager/UiManager.h"

#include "client/app/models/gameConfig.h"
#include "client/rcs/Utils.h"
#include "client/rcs/displayUtils.h"
#include "engine/core/Log.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/RichText.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"

namespace {

// Item views are created with no application and no name, the row as their parameter.
std::shared_ptr<eng::Node> createItem(std::string_view path, const eng::Value& row) {
    auto created = eng::ModuleRegistry::instance().create(path, std::any(), std::string(), row);
    if (!created.ok()) {
        eng::log::warn("list item " + std::string(path) + " not available" +
                       (created.error.empty() ? std::string() : ": " + created.error));
        // Null lets the fillers go on with the next row instead of stopping the whole list.
        return nullptr;
    }
    return created.view;
}

}  // namespace

// Builds an edit box with the field's geometry, font and limits, then swaps it in under the
// field's parent. A field without a parent stays as it is, and the caller has to attach the
// returned box.
std::shared_ptr<eng::EditBox> UiManager::ConvertTextField2EditBox(const std::shared_ptr<eng::TextField>& field,
                                                                  const EditBoxOptions& options) {
    if (!field) return nullptr;
    auto box = eng::EditBox::create(field->getContentSize(), "common/big/img_input_bg.png");
    // Returning here leaves the field in the scene, since it is removed only after the box is
    // complete.
    if (!box) return nullptr;
    box->setBackgroundCapInsets({0, 0, 0, 0});
    box->setAnchorPoint(field->getAnchorPoint());
    box->setPosition(field->getPosition());
    box->setFontName(field->getFontName());
    box->setFontSize(field->getFontSize());
    box->setTextColor(field->getTextColor());
    box->setPlaceHolder(field->getPlaceHolder());
    box->setPlaceholderFontColor({191, 191, 191});
    if (field->isMaxLengthEnabled()) {
        box->setMaxLengthEnabled(true);
        box->setMaxLength(field->getMaxLength());
    }
    if (field->isPasswordEnabled()) box->setInputFlag(eng::EditBox::InputFlag::PASSWORD);
    box->setInputMode(eng::EditBox::InputMode::ANY);
    // Explicit options come after the values derived from the field, so a given inputFlag is set
    // later than PASSWORD and a given inputMode later than ANY.
    if (options.inputFlag) box->setInputFlag(static_cast<eng::EditBox::InputFlag>(*options.inputFlag));
    if (options.inputMode) box->setInputMode(static_cast<eng::EditBox::InputMode>(*options.inputMode));
    if (eng::Node* parent = field->getParent()) {
        // The extra reference keeps the field alive through its removal, even if the caller's own
        // pointer is reset by then.
        auto keep = field;  // the field goes; the box takes its place and z order
        parent->addChild(box, field->getLocalZOrder());
        field->removeFromParent();
    }
    return box;
}

// Returns one entry per row of this call, null where no item could be created, so indexes match
// rows. Items already in the list are not included when appending.
std::vector<std::shared_ptr<eng::Node>> UiManager::FillListData(const std::shared_ptr<eng::ListView>& list,
                                                                std::string_view itemPath, float width, float height,
                                                                const eng::Value& rows, std::optional<bool> append) {
    std::vector<std::shared_ptr<eng::Node>> items;
    if (!list) return items;
    // An unset append clears like false. This happens before the array check, so rows that are not
    // an array still empty the list.
    if (!(append && *append)) list->removeAllItems();
    if (!rows.is_array()) return items;
    for (const auto& row : rows) {
        // The panel fixes the row's size and is added even without an item, so a failed row leaves
        // a gap and later rows keep their places.
        auto panel = eng::Layout::create();
        panel->setContentSize({width, height});
        auto item = createItem(itemPath, row);
        if (item) {
            panel->addChild(item);
            item->setPosition(width / 2, height / 2);
        }
        list->pushBackCustomItem(panel);
        items.push_back(item);
    }
    return items;
}

std::vector<std::shared_ptr<eng::Node>> UiManager::FillGridDataInScrollView(
    const std::shared_ptr<eng::ScrollView>& scroll, std::string_view itemPath, float cellWidth, float cellHeight,
    int perLine, DIRECTION direction, const eng::Value& rows) {
    std::vector<std::shared_ptr<eng::Node>> items;
    if (!scroll || perLine <= 0) return items;
    // Old cells go even when there are no new rows; only a missing scroll view or a perLine below
    // 1 leaves them.
    scroll->removeAllChildren();
    int n = rows.is_array() ? int(rows.size()) : 0;
    auto geometry = uimanager::gridGeometry(n, perLine, cellWidth, cellHeight, direction);
    // Must come before the height is read back. If two 50 high lines ask for 100 in a view 300
    // high, the height read is 300 and the first line is centred at 275 instead of 75.
    scroll->setInnerContainerSize(geometry.inner);
    // The container is never smaller than the view: cells count from its top as it now stands.
    const float innerHeight = scroll->getInnerContainerSize().height;
    // Filled with nulls first, so a skipped or failed row keeps its index in the result.
    items.resize(std::size_t(n));
    for (int i = 1; i <= n; ++i) {
        // Held by value because _idx is written into it below, while rows is const.
        eng::Value row = rows[std::size_t(i - 1)];
        // An empty table leaves its cell empty.
        if ((row.is_object() || row.is_array()) && row.empty()) continue;
        // The place follows from i and not from the number of items made, so a skipped row leaves
        // a hole and later cells do not move up.
        auto cell = uimanager::gridCell(i, perLine, cellWidth, cellHeight, innerHeight, direction);
        // Must be set before createItem, which hands the row to the view. Rows that are not
        // objects are passed on without it.
        if (row.is_object()) row["_idx"] = {{"x", int(cell.idx.x)}, {"y", int(cell.idx.y)}};
        auto item = createItem(itemPath, row);
        if (!item) continue;
        scroll->addChild(item);
        item->setPosition(cell.position);
        items[std::size_t(i - 1)] = item;
    }
    return items;
}

void UiManager::ShowHeadImg(const std::shared_ptr<eng::Node>& node, const std::string& url) {
    // The web-picture cache shows the picture centred at the node's size once it is loaded.
    if (!node || url.empty()) return;
    // A set hook replaces the default loader completely.
    if (hooks.showWebImage) {
        hooks.showWebImage(node, url);
        return;
    }
    // The size is read at the time of the call, so the node needs its final size by then. A node
    // of 80 x 60 gets its picture at (40, 30).
    eng::Size size = node->getContentSize();
    Utils::displayUtils::showWebImage(node.get(), url, {size.width / 2, size.height / 2}, size.width, size.height);
}

bool UiManager::ShowRichText(const std::shared_ptr<eng::Node>& node, const std::string& markup,
                             const RichTextOptions& options) {
    if (!node) return false;
    // The child is found again by its name, so repeated calls on one node reuse a single rich text
    // instead of stacking new ones.
    auto* rich = dynamic_cast<eng::RichText*>(node->getChildByName("PRIVATE_RICHTEXT_NODE"));
    if (!rich) {
        auto created = eng::RichText::create();
        eng::Size size = node->getContentSize();
        // Size and position are set only on creation; a later resize of the node does not reach
        // the child.
        created->setContentSize(size);
        created->setAnchorPoint({0.5f, 0.5f});
        created->setPosition(size.width / 2, size.height / 2);
        node->addChild(created, 0, "PRIVATE_RICHTEXT_NODE");
        // The raw pointer stays valid after this block because the node now holds the child.
        rich = created.get();
    }
    // Applied before the markup is read. Without the option a reused child keeps its earlier
    // setting.
    if (options.AdaptFlag) rich->ignoreContentAdaptWithSize(*options.AdaptFlag);
    return rich->initWithXML(markup);
}

void UiManager::showAtlasNum(double number, const std::shared_ptr<eng::Node>& positiveLabel,
                             const std::shared_ptr<eng::Node>& negativeLabel, std::string_view prefix) {
    auto n = uimanager::atlasNum(number, prefix);
    // For -5 the negative label shows the text and the positive one is hidden. Either may be null:
    // its part is then skipped, and the other is still updated.
    auto& shown = n.negative ? negativeLabel : positiveLabel;
    auto& hidden = n.negative ? positiveLabel : negativeLabel;
    if (shown) {
        shown->setVisible(true);
        Utils::utils::setLabelText(shown.get(), n.text);
    }
    if (hidden) hidden->setVisible(false);
}

void UiManager::showGameBg(const std::shared_ptr<eng::Sprite>& sprite, std::int64_t gameId) {
    if (!sprite) return;
    const auto& cfg = gameConfig::gameConfig().gameBgCfg;
    auto it = cfg.find(int(gameId));
    int index = getGameBg(gameId);
    // The end check comes first because the size is read through it. The index counts from 1: with
    // 3 backgrounds 1 to 3 are valid and 3 reads element 2. Otherwise the sprite keeps its
    // texture.
    if (it == cfg.end() || index < 1 || std::size_t(index) > it->second.size()) return;
    sprite->setTexture(it->second[std::size_t(index - 1)].Bg);
}
