#pragma once
// A cloud record with the fields of the observation's TCloud, for the code
// book and cloud text routines, which take any record of that shape.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace nv::test {

// The cloud part of an observation as the archive decoder fills it.
struct Cloud {
    std::int16_t weatherWord = 9999;
    std::array<std::int16_t, 3> words{9999, 9999, 9999};
    std::int16_t word = 9999;
    std::array<std::uint8_t, 2> stateBytes{255, 255};
    std::string weatherText;
    std::string weatherCodeText;
    std::string group15Text;
    double visibility = 9999.0;
    std::int16_t code = 255;
    std::int16_t totalCover = 255;
    std::int16_t lowCover = 255;
    std::array<std::int16_t, 3> cloudTypes{255, 255, 255};
    std::int16_t baseValue = 9999;
    bool metarKind = false;
    std::uint8_t layerCount = 0;
    std::uint8_t byteAfterLayers = 0;
    struct Layer {
        std::uint8_t amount = 255;
        std::uint8_t type = 255;
        std::int16_t height = 9999;
    };
    std::array<Layer, 4> layers{};
    struct Entry {
        std::uint8_t a = 255;
        std::uint8_t tens = 255;
        std::uint8_t c = 255;
        std::uint8_t units = 255;
    };
    std::array<Entry, 4> group15{};

    Cloud& Layers(std::initializer_list<Layer> ls) {
        layerCount = 0;
        for (const auto& l : ls) layers[layerCount++] = l;
        return *this;
    }
};

}  // namespace nv::test
