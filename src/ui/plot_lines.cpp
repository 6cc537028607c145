#include <charconv>

#include "ui/window_services.h"

namespace ui {
namespace {

// The shortest text that reads back as the same number, so both backends print one value
// one way.
std::string number(double v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

std::string quotedAll(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += " " + core::quoted(t);
  return out;
}

}  // namespace

std::vector<std::string> WindowServices::plotLines(int id, const Plot& plot) {
  const std::string head = "plot " + std::to_string(id) + " ";
  std::vector<std::string> lines;
  lines.push_back(head + core::quoted(plot.summary));
  lines.push_back(head + "axes " + number(plot.xMin) + " " + number(plot.xMax) + " " + number(plot.yMin) + " " +
                  number(plot.yMax) + " " + core::quoted(plot.xLabel) + " " + core::quoted(plot.yLabel));
  if (!plot.columnLabels.empty()) lines.push_back(head + "columns" + quotedAll(plot.columnLabels));
  if (!plot.rowLabels.empty()) lines.push_back(head + "rows" + quotedAll(plot.rowLabels));
  for (std::size_t k = 0; k < plot.series.size(); ++k) {
    const PlotSeries& s = plot.series[k];
    std::string line = head + "series " + std::to_string(k + 1) + " " + plotStyleName(s.style) + " " +
                       std::to_string(s.colour) + " " + core::quoted(s.label);
    for (const PlotPoint& pt : s.points) line += " " + number(pt.x) + ":" + number(pt.y);
    lines.push_back(line);
  }
  if (plot.columns > 0 && plot.rows > 0) {
    lines.push_back(head + "grid " + std::to_string(plot.columns) + " " + std::to_string(plot.rows));
    for (std::size_t i = 0; i < plot.cells.size(); ++i) {
      const PlotCell& c = plot.cells[i];
      const int col = static_cast<int>(i) % plot.columns + 1, row = static_cast<int>(i) / plot.columns + 1;
      lines.push_back(head + "cell " + std::to_string(col) + " " + std::to_string(row) + " " + number(c.shade) + " " +
                      std::to_string(c.colour) + " " + core::quoted(c.text));
    }
  }
  return lines;
}

}  // namespace ui
