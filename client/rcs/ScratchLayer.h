#pragma once
// A scratch-off cover: pictures drawn once into a screen-sized render target, erased by a
// round brush where the finger moves, so what lies under the layer shows through. The
// scratched share of each picture is measured on a grid of brush-radius cells; once every
// picture reaches its share the callback runs once and scratching is over.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"

class ScratchLayer : public eng::Node {
public:
    static constexpr std::string_view MODULE_PATH = "rcs/ScratchLayer";

    // A picture's bounding box in cells: x and y rounded down, width and height up.
    struct CellBox {
        int x = 0, y = 0, width = 0, height = 0;
        bool contains(int cx, int cy) const { return cx >= x && cx <= x + width && cy >= y && cy <= y + height; }
    };

    // Sprite-frame names of the cover pictures and their positions (screen coordinates);
    // sizes and cap insets together make them nine-slice pictures.
    static std::shared_ptr<ScratchLayer> create(std::vector<std::string> pictures, std::vector<eng::Vec2> positions,
                                                std::optional<std::vector<eng::Size>> sizes = std::nullopt,
                                                std::optional<std::vector<eng::Rect>> capInsets = std::nullopt,
                                                std::function<void()> onDone = {});

    // Draws the cover, makes the brush and starts taking touches.
    void setScratchSize(float radius, std::vector<double> shares, bool checkOnEnd = false);
    // The scratched share of each picture, in picture order; empty before any point. With
    // check, reaching every share runs the callback (once) and ends the scratching.
    std::vector<double> getPercents(bool check);

    bool isScratchOver() const { return _scratchOver; }
    eng::RenderTexture* cover() const { return _target.get(); }
    const std::vector<CellBox>& boxes() const { return m_boxs; }
    const std::vector<eng::Vec2>& points() const { return ps; }

    void onExit() override;

    // A move point of the finger (screen coordinates): recorded and erased while not over.
    void scratchAt(eng::Vec2 point);

private:
    std::vector<std::string> m_png;
    std::vector<eng::Vec2> m_p;
    std::optional<std::vector<eng::Size>> m_size;
    std::optional<std::vector<eng::Rect>> m_rect;
    std::function<void()> m_callfunc;
    float _radius = 0;
    std::vector<double> _over;
    std::vector<CellBox> m_boxs;
    std::vector<eng::Vec2> ps;
    bool _scratchOver = false;
    bool _checkOnEnd = false;

    std::shared_ptr<eng::RenderTexture> _target;
    std::shared_ptr<eng::DrawNode> _brush;
    std::shared_ptr<eng::EventListenerTouchOneByOne> _listener;
};
