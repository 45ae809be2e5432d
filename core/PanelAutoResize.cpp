/*
 * Polls the device facts on each update; while no Services is current, the fields keep their last
 * values.
 */
#include "core/PanelAutoResize.h"

#include "services/Services.h"

void PanelAutoResize::Update() {
    if (!Services::HasCurrent()) return;
    const DeviceFacts& facts = Services::Current().Device().Facts();
    width = static_cast<float>(facts.screenWidth);
    height = static_cast<float>(facts.screenHeight);
    scalePr = height > 0 ? width / height : 0;
}
