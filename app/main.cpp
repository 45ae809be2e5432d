#include "engine/Log.h"

int main() {
    Log::Info("towerdefence");
    return 0;
}
