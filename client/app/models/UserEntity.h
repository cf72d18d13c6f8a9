#pragma once
// The own player's record: filled from the account info after login, kept current by
// balance updates. Every field starts absent (a null value).
#include "engine/platform/Value.h"

class UserEntity {
public:
    using Value = eng::Value;

    const Value& getName() const { return _name; }
    // An absent name keeps the one we have: balance pushes carry no name.
    void setName(const Value& v) {
        if (!v.is_null()) _name = v;
    }
    const Value& getUid() const { return _uid; }
    void setUid(const Value& v) { _uid = v; }
    const Value& getNick() const { return _nick; }
    void setNick(const Value& v) { _nick = v; }
    const Value& getHead() const { return _head; }
    void setHead(const Value& v) { _head = v; }
    const Value& getHeadUrl() const { return _headUrl; }
    void setHeadUrl(const Value& v) { _headUrl = v; }
    const Value& getPhone() const { return _phone; }
    void setPhone(const Value& v) { _phone = v; }
    const Value& getLevel() const { return _level; }
    void setLevel(const Value& v) { _level = v; }
    const Value& getVip() const { return _vip; }
    void setVip(const Value& v) { _vip = v; }
    const Value& getSign() const { return _sign; }
    void setSign(const Value& v) { _sign = v; }
    const Value& getIP() const { return _ip; }
    // Readers show the address as text, so absent becomes empty.
    void setIP(const Value& v) { _ip = v.is_null() ? Value("") : v; }
    const Value& getUtype() const { return _utype; }
    void setUtype(const Value& v) { _utype = v; }
    const Value& getSex() const { return _sex; }
    void setSex(const Value& v) { _sex = v; }
    const Value& getIsMe() const { return _isMe; }
    void setIsMe(const Value& v) { _isMe = v; }
    const Value& getGold() const { return _gold; }
    void setGold(const Value& v) { _gold = v; }
    const Value& getRoomCard() const { return _roomCard; }
    void setRoomCard(const Value& v) { _roomCard = v; }
    const Value& getScore() const { return _score; }
    void setScore(const Value& v) { _score = v; }
    const Value& getPrizeCard() const { return _prizeCard; }
    void setPrizeCard(const Value& v) { _prizeCard = v; }
    // {details, nxy}, stored by the hall when the location arrives.
    const Value& getAddress() const { return _address; }
    void setAddress(const Value& v) { _address = v; }

private:
    Value _name;
    Value _uid;
    Value _nick;
    Value _head;
    Value _headUrl;
    Value _phone;
    Value _level;
    Value _vip;
    Value _sign;
    Value _ip;
    Value _utype;
    Value _sex;
    Value _isMe;
    Value _gold;
    Value _roomCard;
    Value _score;
    Value _prizeCard;
    Value _address;
};
