#pragma once
// A clipping list that takes the place of a list view: items stacked top first under one
// container whose y is the scroll position, dragged by the finger, with an accordion step
// that opens one item and closes the one open before.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

class ViewEx : public eng::Layout {
public:
    static constexpr std::string_view MODULE_PATH = "rcs/ViewEx";

    struct Record {
        eng::Size size;
        eng::Vec2 position;
    };
    struct OpenItem {
        std::weak_ptr<eng::Node> layout, node, showNode;
    };
    using ClosedFn = std::function<void(const OpenItem& closed)>;

    static std::shared_ptr<ViewEx> create() { return std::make_shared<ViewEx>(); }

    void initWithView(eng::ListView* listView);
    void pushItem(const std::shared_ptr<eng::Node>& node);
    void update();
    // The i-th item, counted from 1; nothing when there is no such item.
    void removeIndex(std::size_t i);
    void removeAll();
    void changeItem(const Record& closed, const Record& open, eng::Node* layout, eng::Node* node, eng::Node* showNode,
                    const ClosedFn& onClosed = {});

    eng::Node* container() const { return _node.get(); }
    float maxHeight() const { return _max_height; }
    const std::vector<std::shared_ptr<eng::Node>>& items() const { return _items; }
    bool hasOpenItem() const { return _lastView.has_value(); }
    // The finger's vertical movement: applied only strictly inside (view height, max height).
    void dragBy(float dy);

private:
    std::vector<std::shared_ptr<eng::Node>> _items;
    std::shared_ptr<eng::Node> _node;
    float _itemsMargin = 0;
    float _max_height = 0;
    std::optional<OpenItem> _lastView;
    std::shared_ptr<eng::EventListenerTouchOneByOne> _touch;
};
