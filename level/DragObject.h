#pragma once
#include "engine/Component.h"

// The map's drag receiver on the level camera. Its drag flag is set by a drag that starts on a
// tower's tap area and cleared when the camera's drag pointer is released; tower tap areas
// refuse pointers while it is set.
class DragObject : public Component {
public:
    static inline bool isDrag = false;
};
