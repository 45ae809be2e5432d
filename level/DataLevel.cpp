#include "level/DataLevel.h"

#include "core/Managers.h"

void DataLevel::BindToRegistry() {
    Managers::dataLevel = this;
}
