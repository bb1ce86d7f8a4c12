#include "game/dino/MedicalPack.h"
