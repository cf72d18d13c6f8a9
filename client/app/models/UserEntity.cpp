#include "client/app/models/UserEntity.h"
// The record is all accessors; this unit keeps one object file per class.
