#include "line_list_model.h"

#include <QSize>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>

#include "errors.h"

namespace horavant {
namespace {
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
}

TLineListModel::TLineListModel(QObject* parent, std::size_t maxLines, std::size_t maxTextBytes)
    : QAbstractListModel(parent),
      maxLines_(std::min<std::size_t>(maxLines, INT_MAX)),
      maxTextBytes_(std::min<std::size_t>(maxTextBytes, UINT32_MAX)) {}

TLineListModel::~TLineListModel() = default;

void TLineListModel::Clear() {
    beginResetModel();
    chunks_.clear();
    starts_.clear();
    starts_.shrink_to_fit();
    textBytes_ = 0;
    announced_ = 0;
    endResetModel();
}

void TLineListModel::Append(std::string_view line) {
    if (starts_.size() >= maxLines_ || line.size() > maxTextBytes_ - textBytes_) throw EOutOfResources();
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < line.size()) {
        Chunk chunk;
        chunk.capacity = std::max(kChunkBytes, line.size());
        chunk.bytes.reset(new char[chunk.capacity]);
        chunks_.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks_.back();
    if (!line.empty()) std::memcpy(chunk.bytes.get() + chunk.used, line.data(), line.size());
    starts_.push_back(Start{static_cast<uint32_t>(chunks_.size() - 1), static_cast<uint32_t>(chunk.used)});
    chunk.used += line.size();
    textBytes_ += line.size();
}

void TLineListModel::Flush() {
    const int total = static_cast<int>(starts_.size());
    if (total <= announced_) return;
    beginInsertRows(QModelIndex(), announced_, total - 1);
    announced_ = total;
    endInsertRows();
}

std::string_view TLineListModel::Line(std::size_t index) const {
    const Start start = starts_[index];
    const Chunk& chunk = chunks_[start.chunk];
    std::size_t end = chunk.used;
    if (index + 1 < starts_.size() && starts_[index + 1].chunk == start.chunk) end = starts_[index + 1].offset;
    return std::string_view(chunk.bytes.get() + start.offset, end - start.offset);
}

int TLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : announced_; }

QVariant TLineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= announced_) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            const std::string_view line = Line(static_cast<std::size_t>(index.row()));
            return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        }
        case Qt::SizeHintRole:
            return QSize(1, itemHeight_);
        default:
            return {};
    }
}

}  // namespace horavant
