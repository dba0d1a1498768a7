/*
 * Builds the one buffer a wrapper owns from a cell, bare parameters or an item, in each case
 * through create_buffer_for_item and without a project. Cells and parameters first go into a
 * temporary measurement item, since that function takes items only. A replacement copies its
 * argument, frees the old buffer and then builds the new one, so the two do not exist side by
 * side.
 */
#include "core/buffers/CellWrapper.h"

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/records/DataCell.h"
#include "core/records/ProjectItem.h"

namespace k2200 {

namespace {

// The transient item a wrapper builds a buffer from: a default measurement
// with the caller's id.
k2200_item transient_item(int id) {
    k2200_item item;
    make_default_measurement_item(item);
    // Set after the defaults, which could otherwise overwrite it.
    item.id = static_cast<uint32_t>(id);
    return item;
}

std::unique_ptr<DataBuffer> buffer_for_cell(const DataCell& cell, int id) {
    k2200_item item = transient_item(id);
    item.Cell() = cell;
    return create_buffer_for_item(&item, nullptr);
}

std::unique_ptr<DataBuffer> buffer_for_params(const DataCellTypeParam& p, int id) {
    k2200_item item = transient_item(id);
    item.Cell().typeParam = p;
    item.Cell().graph = GraphSettings();
    return create_buffer_for_item(&item, nullptr);
}

} // namespace

CellWrapper::CellWrapper() = default;
CellWrapper::CellWrapper(const DataCell& cell, int id) { CreateBufferFromCell(cell, id); }
CellWrapper::CellWrapper(const DataCellTypeParam& p, int id) { CreateBuffer(p, id); }
CellWrapper::CellWrapper(const k2200_item* item) { CreateBufferForItem(item); }
CellWrapper::~CellWrapper() = default;

void CellWrapper::CreateBufferFromCell(const DataCell& cell, int id) {
    const DataCell copy = cell;  // cell may belong to the buffer that goes now
    buffer_.reset();
    buffer_ = buffer_for_cell(copy, id);
}

void CellWrapper::CreateBuffer(const DataCellTypeParam& p, int id) {
    const DataCellTypeParam copy = p;
    buffer_.reset();
    buffer_ = buffer_for_params(copy, id);
}

void CellWrapper::CreateBufferForItem(const k2200_item* item) {
    // A null item still deletes the held buffer and leaves the wrapper empty.
    std::unique_ptr<k2200_item> copy = item ? std::make_unique<k2200_item>(*item) : nullptr;
    buffer_.reset();
    buffer_ = create_buffer_for_item(copy.get(), nullptr);
}

// The reference points into the held buffer and dangles once a Create call replaces it.
k2200_item& CellWrapper::GetItem() const { return buffer_->Item(); }
DataCell& CellWrapper::GetCell() const { return buffer_->Item().Cell(); }
DataCellTypeParam& CellWrapper::GetCellTypeParam() const { return buffer_->Item().Cell().typeParam; }

} // namespace k2200
