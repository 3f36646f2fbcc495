// The "Cari Ekstre" tab: the account's statement, loaded in the background
// every time the tab is shown, with the running balance computed here.
#pragma once

#include "dataset.h"

#include <QWidget>

#include <memory>

class QMenu;

namespace kestro {

class DataGrid;
class ServerConnection;
class TSonucBilgisi;
class TabLoader;

class CariEkstreSekmesi : public QWidget
{
    Q_OBJECT
public:
    CariEkstreSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *busy, QWidget *parent = nullptr);
    ~CariEkstreSekmesi() override;

    DataSet EKSTRE;
    DataGrid *cxGridDBTableView4;
    QMenu *popekstre;

    void sccariekstreShow();          // starts the background load
    bool CariEkstreAl(DataSet &into); // the worker's half; true on failure
    void H1Click();                   // "Hareket İncele" and the double click
    bool yukleniyor() const;

signals:
    void yuklendi(bool failed);

private:
    ServerConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
    QWidget *m_busy;
    DataSet m_yuklenen; // filled by the worker, moved into EKSTRE on the UI thread
    // Last, so it is destroyed first and waits for a load still writing the members above.
    std::unique_ptr<TabLoader> m_loader;
};

} // namespace kestro
