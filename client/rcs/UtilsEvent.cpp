// The one event sender of the client.
#include "client/cmd/CMD.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"

namespace Utils::utils {

// The command and its data travel as one CustomEvt inside the std::any; customEvtOf has to ask for
// exactly that type to get them back.
void sendCustomEvt(const Command& cmd, EventData data) {
    eng::Director::instance().getEventDispatcher().dispatchCustomEvent(std::string(CMD::CUSTOM),
                                                                       std::any(CustomEvt{cmd, std::move(data)}));
}

const CustomEvt* customEvtOf(const eng::EventCustom* event) { return event ? event->getDataAs<CustomEvt>() : nullptr; }

}  // namespace Utils::utils
