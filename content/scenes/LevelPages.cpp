#include "content/scenes/LevelPages.h"

namespace content {

void buildLevelPages(const LevelPagesContext&) {}

}  // namespace content
