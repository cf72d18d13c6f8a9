#pragma once
// Module "common/layer/SetLayer": the hall's settings window. Music and effect volumes,
// whether game invitations are accepted, logging out, and the repair of the installation.
#include <cstdint>
#include <optional>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"
#include "client/common/update/UpdateFiles.h"

namespace eng {
class Button;
class CheckBox;
class Slider;
}  // namespace eng

namespace setlayer {

inline constexpr std::string_view MUSIC_KEY = "musicValue";
inline constexpr std::string_view SOUND_KEY = "soundValue";
inline constexpr std::string_view INVITATION_KEY = "isAcceptInvitation";
inline constexpr std::string_view REPAIR_MODULE = "common/layer/RepairLayer";
// Asked before a logout, here and by the hall's Back key.
inline constexpr std::string_view LOGOUT_QUESTION = "你确定注销吗？";

// A slider's percent as a volume: whole percents over 100.
double volumeOf(float percent);
// A slider's percent as the stored volume text: 57 gives "0.57", 40 gives "0.4".
std::string volumeText(float percent);
// The sum of the sizes of one manifest map, in bytes.
std::int64_t getSize(const ManifestTable& table);
// "是否开始修复游戏？文件大小<MB with two decimals>MB" for the "res" and "src" maps together.
std::string repairQuestion(const Manifest& manifest);

}  // namespace setlayer

class SetLayer final : public AlertBaseLayer {
    HALL_VIEW(SetLayer, "common/layer/SetLayer")
public:
    void initUi(const eng::Value& info) override;
    void onExit() override;

    void relogin();
    void repairBug();

private:
    void showInvitationTick();

    struct {
        eng::Slider* slider_music = nullptr;
        eng::Slider* slider_effect = nullptr;
        eng::CheckBox* cb_jsyq = nullptr;
        eng::Node* img_p = nullptr;
        eng::Button* btn_exit = nullptr;
        eng::Button* btn_repair = nullptr;  // optional
    } _n;
};
