#pragma once

// The state of one player document's cloud copy on the games service.
enum class CLOUD_STATUS : int {
    UNKNOWN = 0,
    CONNECT = 1,
    SUCCESS_READ = 2,
    SUCCESS_SAVE = 3,
    PROCESS_READ = 4,
    PROCESS_SAVE = 5,
    ERROR = 6,
};
