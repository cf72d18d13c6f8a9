/*
 * Stacks items under one container node and scrolls by moving that node. initWithView takes over
 * the geometry and parent of a list view and must run first, because it creates the container that
 * pushItem needs. Each change to the items ends in a new layout or a reset, which keeps
 * _max_height, the upper scroll bound, in step with them.
 */
#include "client/rcs/ViewEx.h"

#include "client/base/WeakCall.h"
#include "engine/core/Director.h"

void ViewEx::initWithView(eng::ListView* listView) {
    setClippingEnabled(true);
    if (!_node) {
        _node = eng::Node::create();
        addChild(_node);
    }
    if (listView) {
        auto keep = listView->shared_from_this();
        setContentSize(listView->getContentSize());
        _itemsMargin = listView->getItemsMargin();
        setAnchorPoint(listView->getAnchorPoint());
        setPosition(listView->getPosition());
        // Parent and z-order are read before the list view is detached below. shared_from_this
        // needs this object to be owned by a shared_ptr already, as create() makes it.
        if (auto* parent = listView->getParent()) parent->addChild(shared_from_this(), listView->getLocalZOrder());
        listView->removeFromParent();
    }
    _node->setPosition(0, getContentSize().height);
    _max_height = getContentSize().height;

    // Every touch is taken, wherever it starts.
    _touch = eng::EventListenerTouchOneByOne::create();
    _touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    _touch->onTouchMoved = weakCall(this,
                                    [](ViewEx& self, eng::Touch* t, eng::Event*) { self.dragBy(t->getDelta().y); });
    eng::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(_touch, this);
}

void ViewEx::dragBy(float dy) {
    if (!_node) return;
    float y = _node->getPositionY() + dy;
    // A move that lands on or past a bound is dropped whole, not clamped. With view height 300 and
    // _max_height 320, y 305 plus 10 gives 315, but plus 20 changes nothing.
    if (y > getContentSize().height && y < _max_height) _node->setPositionY(y);
}

void ViewEx::pushItem(const std::shared_ptr<eng::Node>& node) {
    if (!node || !_node) return;
    _items.push_back(node);
    _node->addChild(node);
    update();
}

void ViewEx::update() {
    if (!_node) return;
    float width = getContentSize().width;
    float sum = 0;
    for (std::size_t k = 0; k < _items.size(); ++k) {
        auto& item = _items[k];
        sum += item->getContentSize().height;
        // Three items 100 high with margin 10 get y -100, -210 and -320, and _max_height becomes
        // 320.
        item->setPosition((width - item->getContentSize().width) / 2, -sum - static_cast<float>(k) * _itemsMargin);
    }
    // The empty case is split off because size() - 1 would wrap round on an unsigned zero.
    _max_height = _items.empty() ? 0 : sum + static_cast<float>(_items.size() - 1) * _itemsMargin;
    if (_node->getPositionY() > _max_height) _node->setPositionY(getContentSize().height);
}

void ViewEx::removeIndex(std::size_t i) {
    if (i < 1 || i > _items.size()) return;
    _items[i - 1]->removeFromParent();
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i - 1));
    update();
}

void ViewEx::removeAll() {
    for (auto& item : _items) item->removeFromParent();
    _items.clear();
    _max_height = 0;
    if (_node) _node->setPositionY(getContentSize().height);
    _lastView.reset();
}

void ViewEx::changeItem(const Record& closed, const Record& open, eng::Node* layout, eng::Node* node,
                        eng::Node* showNode, const ClosedFn& onClosed) {
    bool sameLayout = false;
    if (_lastView) {
        // Copied so that _lastView can be cleared before onClosed runs: the callback still gets
        // the closed item, but hasOpenItem() is already false.
        OpenItem last = *_lastView;
        auto l = last.layout.lock();
        sameLayout = l && l.get() == layout;
        if (l) l->setContentSize(closed.size);
        if (auto n = last.node.lock()) n->setPosition(closed.position);
        if (auto s = last.showNode.lock()) s->setVisible(false);
        _lastView.reset();
        if (onClosed) onClosed(last);
    }
    // Choosing the layout that was open only closes it. A null layout also closes without opening
    // another.
    if (!sameLayout && layout) {
        layout->setContentSize(open.size);
        if (node) node->setPosition(open.position);
        if (showNode) showNode->setVisible(true);
        _lastView = OpenItem{weakOf(layout), weakOf(node), weakOf(showNode)};
    }
    update();
}
