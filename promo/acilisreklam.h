// The opening advertisement dialog: one advertisement at a time with its
// title, picture and counter; arrows page, a click on a picture with a marker
// closes with OK so the caller can jump.
#pragma once

#include "sonucbilgisi.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kestro {

class ServerConnection;
class ZoomResim;

class Tacilisreklam : public QDialog
{
    Q_OBJECT
public:
    // Clones the connection and copies the session; starts loading advertisement 1.
    static std::unique_ptr<Tacilisreklam> Ac(QWidget *owner, const ServerConnection &connection,
                                             const TSonucBilgisi &session);
    ~Tacilisreklam() override;

    qint32 adet = 0;   // number of advertisements, as the server last said
    qint32 sirasi = 1; // 1-based number of the advertisement shown
    QString arama;     // search marker of the advertisement shown
    TSonucBilgisi Bilgim;

    void REsimGoster(int i);
    void Button1Click();    // previous
    void Button2Click();    // next
    void cxImage1Click();
    void Button1xxxClick(); // "Kapat"
    bool yukleniyor() const { return m_yukleniyor; }

    QLabel *Label1;
    ZoomResim *cxImage1;
    QPushButton *Button1, *Button2, *Button1xxx;
    QProgressBar *gifstokara;
    QLabel *Label2;

signals:
    // A picture load ended (fetched or not); for callers that wait on it.
    void yuklendi();

protected:
    void keyPressEvent(QKeyEvent *e) override; // FormKeyDown

private:
    Tacilisreklam(QWidget *owner, const ServerConnection &connection, const TSonucBilgisi &session);
    void sayacYaz();
    struct Yukleme;
    std::shared_ptr<ServerConnection> con;
    bool m_yukleniyor = false;
};

} // namespace kestro
