#include "game/core/game_main.h"
