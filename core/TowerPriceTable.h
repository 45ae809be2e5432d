#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The towers' built-in price by kind: the base of every upgrade and sale price. The price paid to
// place a tower is its table row's "Price"; the shipped rows equal this table.
class TowerPriceTable {
public:
    // Every kind with its price, cheapest first.
    static const std::vector<std::pair<std::string, int>>& Entries();
    // The price of a kind; 0 for any other name (the command post, an empty name).
    static int GetPrice(std::string_view unitName);
};
