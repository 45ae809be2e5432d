#include "devtools/GridMaskPainter.h"

#include <string>

#include "level/LevelDescription.h"
#include "level/LevelGrid.h"

Image GridMaskPainter::Draw(const LevelDescription& level) {
    // The level's rule over its roads, water and edge, cell by cell; the mask shows it as a
    // picture, one pixel a cell.
    const std::string cells = LevelGrid::Build(level);
    Image mask(Size, Size);
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column) {
            const size_t i = static_cast<size_t>(column) + static_cast<size_t>(row) * Size;
            if ((static_cast<unsigned char>(cells[i / 8]) >> (i % 8)) & 1u) mask.At(column, Size - 1 - row) = Buildable;
        }
    return mask;
}
