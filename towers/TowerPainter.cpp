/*
 * Paints pips centred on x = 0: stage 3 gives -0.2k, 0, 0.2k.
 */
#include "towers/TowerPainter.h"

void TowerPainter::Pips(int stage, float y, float k) {
    for (int i = 0; i < stage; ++i) {
        float x = (static_cast<float>(i) - (stage - 1) / 2.f) * 0.2f * k;
        Circle(x, y, 0.065f * k, PipColor);
    }
}
