#include "level/EnemySprites.h"

const std::vector<std::string>& EnemySprites::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        auto frames = [&](const std::string& base, const std::string& part, int count) {
            for (int i = 0; i < count; ++i) n.push_back(base + "_" + part + "_" + std::to_string(i));
        };
        for (int i = 1; i <= 4; ++i) {
            std::string base = "enemy_soldier_" + std::to_string(i);
            n.push_back(base);
            frames(base, "walk", 4);
        }
        for (int i = 1; i <= 3; ++i) n.push_back("enemy_car_" + std::to_string(i));
        for (const std::string base : {"enemy_tank_1", "enemy_tank_2", "enemy_tank_3", "enemy_boss_tank"}) {
            n.push_back(base);
            frames(base, "track", 3);
        }
        for (const std::string base : {"enemy_robot_1", "enemy_robot_2", "enemy_boss_robot"}) {
            n.push_back(base);
            n.push_back(base + "_leg_left");
            n.push_back(base + "_leg_right");
        }
        for (const std::string base : {"enemy_helicopter_1", "enemy_drone_1"}) {
            n.push_back(base);
            frames(base, "rotor", 3);
        }
        for (const char* s : {"enemy_plane_1", "enemy_plane_2", "enemy_boss_plane", "enemy_ship_1", "enemy_ship_2",
                              "enemy_boss_ship", "enemy_boat_1", "enemy_boat_2"})
            n.push_back(s);
        return n;
    }();
    return names;
}
