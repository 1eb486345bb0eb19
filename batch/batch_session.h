// quorvel-batch's core in one include: the action file (batch/action_parser.h),
// the one player (batch/action_player.h), the form writer and the last form
// (batch/form_file.h) and the command line (batch/command_line.h).
#pragma once

#include "batch/action_parser.h"
#include "batch/action_player.h"
#include "batch/command_line.h"
#include "batch/form_file.h"
