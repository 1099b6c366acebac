#include "logimport/queued_database.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace logimport {

QueuedDatabase::~QueuedDatabase() { queue_.drainQuietly(); }

void QueuedDatabase::post(std::function<void(dao::Database&)> job) {
    if (lent_ > 0) {
        std::fputs("QueuedDatabase: a job was posted while the connection is lent\n", stderr);
        std::abort();
    }
    queue_.post([this, job = std::move(job)] { job(db_); });
}

void QueuedDatabase::waitFor(size_t jobs) {
    // A job waiting for another program's lock only counts the seconds: the wait is
    // told on this thread, the one the user interface runs on.
    const auto tell = [this] { db_.lockWaitTell(); };
    try {
        queue_.drainTo(jobs, tell);
    } catch (...) {
        tell();
        throw;
    }
    tell();
}

QueuedDatabase::Lease QueuedDatabase::use() {
    waitFor(0);
    return Lease(*this);
}

QueuedTransaction::QueuedTransaction(QueuedDatabase& site, long batchSize, std::function<void()> beforeCommit,
                                     std::function<void()> afterCommit, std::function<void()> afterRollback)
    : site_(site),
      batchSize_(batchSize),
      beforeCommit_(std::move(beforeCommit)),
      afterCommit_(std::move(afterCommit)),
      afterRollback_(std::move(afterRollback)) {
    auto db = site_.use();
    tx_.emplace(*db, dao::Transaction::OnExit::Commit);
}

QueuedTransaction::~QueuedTransaction() {
    try {
        site_.use();
    } catch (...) {
        // A job failed and nobody waited for it since: what it and the jobs before
        // it wrote is not to be committed as if the work had gone well.
        rollback();
    }
    if (!tx_) return;
    try {
        tx_->commit();
        tx_.reset();
        if (afterCommit_) afterCommit_();
    } catch (...) {
        // The commit failed and rolled back, or what notes it did: nothing to raise here.
        if (tx_ && afterRollback_) afterRollback_();
    }
    tx_.reset();
}

dao::Transaction& QueuedTransaction::open() {
    if (!tx_) throw std::logic_error("QueuedTransaction used after it ended");
    return *tx_;
}

void QueuedTransaction::tick() {
    open();
    if (batchSize_ <= 0 || ++pending_ < batchSize_) return;
    pending_ = 0;
    if (beforeCommit_) beforeCommit_();
    auto db = site_.use();
    tx_->commit();
    tx_.emplace(*db, dao::Transaction::OnExit::Commit);
    if (afterCommit_) afterCommit_();
}

void QueuedTransaction::rollback() {
    site_.discard();
    if (!tx_) return;
    try {
        tx_->rollback();
    } catch (...) {
        // SQLite has rolled back already.
    }
    tx_.reset();
    if (afterRollback_) afterRollback_();
}

void QueuedTransaction::commit() {
    open();
    if (beforeCommit_) beforeCommit_();
    site_.use();
    tx_->commit();
    tx_.reset();  // the transaction is over: the end has nothing left to commit
    if (afterCommit_) afterCommit_();
}

}  // namespace logimport
