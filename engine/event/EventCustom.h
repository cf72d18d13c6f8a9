#pragma once
// A named event with a payload of any type (a JSON value, raw bytes, a callback...).
#include "engine/event/Event.h"

#include <any>
#include <string>

namespace eng {

class EventCustom : public Event {
public:
    EventCustom(std::string name, std::any data = {})
        : Event(Type::Custom), _name(std::move(name)), _data(std::move(data)) {}

    const std::string& getEventName() const { return _name; }
    const std::any& getData() const { return _data; }
    std::any& getData() { return _data; }
    // The payload as T, or nullptr when it holds something else.
    template <class T>
    const T* getDataAs() const {
        return std::any_cast<T>(&_data);
    }
    void setData(std::any data) { _data = std::move(data); }

private:
    std::string _name;
    std::any _data;
};

}  // namespace eng
