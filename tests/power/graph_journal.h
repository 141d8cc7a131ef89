// Reading the drawing journal of the power graphs: text boxes and stroked paths with the
// colour they were stroked in.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/pf.h"
#include "platform/pf_test.h"

namespace powertest {

struct TextBox {
    double x, y, w, h;
    int align;
    std::string text;
};

struct Point {
    double x, y;
};

struct Stroke {
    std::string kind;                        // "VecStroke", "VecStrokeDashed", "VecStrokeDotted"
    std::vector<double> args;                // the stroke call's numbers (width, dash, gap, offset, flags)
    pf::Colour colour;                       // last VecColour before it
    std::vector<std::vector<Point>> parts;   // sub-paths: a VecMoveTo starts one
};

struct Drawing {
    std::vector<std::string> lines;
    std::vector<TextBox> boxes;
    std::vector<Stroke> strokes;
};

inline Drawing ReadDrawing(int target) {
    Drawing d;
    d.lines = pf::TestJournal(target);
    pf::Colour colour = 0;
    std::vector<std::vector<Point>> parts;
    for (const std::string& line : d.lines) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        if (name == "VecColour") {
            std::string hex;
            in >> hex;
            colour = static_cast<pf::Colour>(std::stoul(hex, nullptr, 16));
        } else if (name == "VecMoveTo" || name == "VecLineTo") {
            Point p{};
            in >> p.x >> p.y;
            if (name == "VecMoveTo" || parts.empty()) parts.emplace_back();
            parts.back().push_back(p);
        } else if (name.rfind("VecStroke", 0) == 0 || name == "VecFill") {
            Stroke s{name, {}, colour, parts};
            for (double v; in >> v;) s.args.push_back(v);
            d.strokes.push_back(s);
            parts.clear();
        } else if (name == "VecTextBox") {
            TextBox b{};
            std::string linesWord;
            int drawn = 0;
            in >> b.x >> b.y >> b.w >> b.h >> b.align >> linesWord >> drawn;
            std::getline(in, b.text);
            if (!b.text.empty() && b.text[0] == ' ') b.text.erase(0, 1);
            d.boxes.push_back(b);
        }
    }
    return d;
}

// Texts of the boxes with this left edge, width and alignment, top to bottom as drawn.
inline std::vector<std::string> BoxTexts(const Drawing& d, double x, double w, int align) {
    std::vector<std::string> out;
    for (const TextBox& b : d.boxes)
        if (b.x == x && b.w == w && b.align == align) out.push_back(b.text);
    return out;
}

inline const TextBox* FindBox(const Drawing& d, const std::string& text) {
    for (const TextBox& b : d.boxes)
        if (b.text == text) return &b;
    return nullptr;
}

// Strokes of one colour and kind.
inline std::vector<Stroke> StrokesOf(const Drawing& d, pf::Colour colour, const std::string& kind) {
    std::vector<Stroke> out;
    for (const Stroke& s : d.strokes)
        if (s.colour == colour && s.kind == kind) out.push_back(s);
    return out;
}

}  // namespace powertest
