#pragma once
// A scroll view whose children are items stacked in order (top first when vertical, left
// first when horizontal) with a margin between them, placed across by the gravity.
// Items are laid out at once on every change, so sizes and positions read right after.
#include "engine/ui/ScrollView.h"

namespace eng {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END };

    ListView();
    static std::shared_ptr<ListView> create();

    void pushBackCustomItem(const std::shared_ptr<Node>& item);
    void insertCustomItem(const std::shared_ptr<Node>& item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    // Children are the items.
    void removeAllChildren() { removeAllItems(); }
    void removeAllChildrenWithCleanup(bool) { removeAllItems(); }
    Node* getItem(int index) const;
    const std::vector<std::shared_ptr<Node>>& getItems() const { return _items; }
    int getIndex(const Node* item) const;  // -1 when not an item

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return _gravity; }

    // Shows the item so that its point at itemAnchor sits at positionRatioInView of the view
    // ((0.5, 0.5) both: centred), as far as the ends allow.
    void jumpToItem(int index, Vec2 positionRatioInView = {0.5f, 0.5f}, Vec2 itemAnchor = {0.5f, 0.5f});
    void scrollToItem(int index, Vec2 positionRatioInView, Vec2 itemAnchor, float time = 1);
    // Lays the items out again (after an item changed its size).
    void doLayout();
    void refreshView() { doLayout(); }
    void forceDoLayout() { doLayout(); }

    void setContentSize(Size size) override;

private:
    Vec2 itemTarget(int index, Vec2 ratio, Vec2 anchor) const;

    std::vector<std::shared_ptr<Node>> _items;
    float _margin = 0;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
};

}  // namespace eng
